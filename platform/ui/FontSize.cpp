/*
 * Keeps font sizes within 1..512 and treats any difference under 0.01 as no change.
 */
#include "platform/ui/FontSize.h"

#include <cmath>

namespace plat {

float ClampFontSize(float size) {
    if (!(size >= 1)) return 1;  // also NaN
    if (size > 512) return 512;
    return size;
}

bool FontSizeChanged(float current, float requested) {
    return std::fabs(ClampFontSize(requested) - current) >= 0.01f;
}

}  // namespace plat
