// Twips (1/1440 inch) to pixels and back, with the screen's logical DPI.
#pragma once
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

inline double ScreenDpiY() {
  auto* s = QGuiApplication::primaryScreen();
  return s ? s->logicalDotsPerInchY() : 96.0;
}
inline int TwipsToPixels(double twips) { return static_cast<int>(std::lround(twips * ScreenDpiY() / 1440.0)); }
inline int PixelsToTwips(double px) { return static_cast<int>(std::lround(px * 1440.0 / ScreenDpiY())); }
