// Text metrics of a font on a device, so that layout code stays free of the
// window system. Sizes are in device pixels.
#pragma once
#include <string>

struct FontSpec {
  std::string name;        // face name, e.g. "Arial"
  double pointSize = 8.0;  // size in points
  bool bold = false;
};

struct TextSize {
  double width = 0;
  double height = 0;
};

class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  // Extent of text in the font, in pixels at the device's resolution
  // (dpi = the device's logical dots per inch; the screen's when 0).
  virtual TextSize Measure(const FontSpec& font, const std::string& text, double dpi) = 0;
  // The face name the device would really use for the font.
  virtual std::string ResolvedFontName(const FontSpec& font) = 0;
  // True when `resolved` is a substitute that the font configuration
  // declares metric-compatible with `chosen` (same advance widths).
  virtual bool IsMetricSubstitute(const std::string& chosen, const std::string& resolved) {
    (void)chosen;
    (void)resolved;
    return false;
  }
  virtual double ScreenDpi() = 0;
};
