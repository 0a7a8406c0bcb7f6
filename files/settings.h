// The "[Vantorel]" section of WIN.INI.
#pragma once

void ReadSettings();
void WriteSettings();
