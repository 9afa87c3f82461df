// Tick spacing that keeps every tick label readable: as many ticks as the
// axis length allows without two labels touching, at any window size.
#pragma once

#include <QString>
#include <functional>

class QCPAxis;

namespace measure {

inline constexpr int kTickLabelGap = 8; // pixels between two neighbouring labels

// The tick count to ask of a readable ticker for the range on an axis of
// axisPixels: the largest count whose generated labels, each labelExtent
// pixels long along the axis, leave at least kTickLabelGap between
// neighbours. At least 1.
int ReadableTickCount(double lower, double upper, int axisPixels,
                      const std::function<int(const QString&)>& labelExtent);

// Sets the axis ticker's count by its current length and label font.
// True when the count changed.
bool FitTickCount(QCPAxis& axis);

} // namespace measure
