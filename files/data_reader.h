// The data file reader: every data set of LoadRequest.path into window slots
// from AppState.firstLoadWindow on.
#pragma once

void ReadDataFile();
