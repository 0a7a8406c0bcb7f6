// Integration, differentiation and unit conversions of the current window.
#pragma once

void WindowCalculus(bool integrate);
void WindowConvertUnits(int conversion);  // 4 decibels, 5 degrees
