// Printing of the selected windows (OutputTarget -1).
#pragma once

void PrintWindows();
