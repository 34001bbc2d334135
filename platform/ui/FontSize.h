#pragma once
// Font sizes of drawn text, in layout units (1 unit = 1 device-independent pixel).

namespace plat {

// A font size in layout units: shown clamped to 1..512; a change under 0.01 is ignored.
float ClampFontSize(float size);
bool FontSizeChanged(float current, float requested);

}  // namespace plat
