// Execute commands from other programs: texts in the header keyword
// language, one entry a line, run against the windows that are open.
//
// Window entries go to the window they address: the first value list of
// an entry to the current window, the next to the following slot, as in a
// header; an entry for a window that is not open is not applied and says
// so. "open_file" loads into the first free slot as Open File does. No box
// ever opens for a command: each question takes its default answer, and
// the texts of the boxes that would have opened make up the negative
// answer the other program gets.
#pragma once
#include <string>

#include "platform/link_transport.h"

LinkAnswer RunLinkCommand(const std::string& command);
