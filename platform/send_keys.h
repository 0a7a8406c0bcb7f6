// Keystroke texts in the SendKeys notation of the options ("^v", "{END}",
// "%fs", "+{TAB}", "{ENTER}", "~") turned into xdotool calls: runs of plain
// characters are typed, keys and key combinations are pressed.
#pragma once
#include <string>
#include <vector>

// The argument lists of the xdotool calls, in order ({"type", "--", "abc"}
// or {"key", "--", "ctrl+v"}). Unknown names in braces are typed as they
// stand; a lone modifier at the end is dropped.
std::vector<std::vector<std::string>> XdotoolCalls(const std::string& keys);
