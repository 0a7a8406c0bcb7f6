#include "forms/application.h"

int RunVantorel(int, char**) { return 0; }
