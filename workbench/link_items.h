// The windows of this program as link items, for a hot link from another
// program (or from this one): the item "w3" is window 3, and its text is
// the window written as a data file, pushed again whenever it changes.
#pragma once
#include <cstdint>
#include <string>

#include "platform/link_transport.h"

// The slot an item names ("w3", "W3" or "3"; empty: the current window),
// 0 when it names none.
int WindowItemSlot(const std::string& item);
// Positive with the item's own name ("w3") when the window is open.
LinkAnswer ServeWindowItem(const std::string& item);
// A fingerprint of the window's samples, names and settings; false when
// the window is not open (any more).
bool WindowItemVersion(const std::string& item, uint64_t& version);
// The window as the data file writer writes it (ASCII).
std::string WindowItemText(const std::string& item);
