#include "files/settings.h"

// Filled in by the settings work.
void ReadSettings() {}
void WriteSettings() {}
