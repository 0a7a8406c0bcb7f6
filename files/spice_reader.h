// The Spice listing reader: one window per analysis section.
#pragma once

void ReadSpiceListing();
