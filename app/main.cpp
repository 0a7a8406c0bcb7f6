#include "forms/application.h"

int main(int argc, char** argv) { return RunVantorel(argc, argv); }
