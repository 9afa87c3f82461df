/*
 * Finds the largest tick count, up to a fixed cap, whose labels do not crowd an axis, and applies
 * it. FitTickCount measures the axis and its font, ReadableTickCount tries counts downwards on a
 * ticker of its own, and LabelsKeepApart judges each trial. The axis's ticker changes only once
 * the count is known.
 */
#include "measure/ui/axis_ticks.h"

#include <qcustomplot.h>

#include <algorithm>

namespace measure {

namespace {
constexpr int kMostTicks = 40;

// Whether the labels of these ticks, placed on an axis of axisPixels, keep
// their gap.
bool LabelsKeepApart(const QVector<double>& ticks, const QVector<QString>& labels, double lower,
                     double upper, int axisPixels,
                     const std::function<int(const QString&)>& labelExtent) {
    const double scale = axisPixels / (upper - lower);
    for (qsizetype i = 1; i < ticks.size(); ++i) {
        const double distance = (ticks[i] - ticks[i - 1]) * scale;
        // Half of each neighbouring label reaches into the space between their ticks: extents 20
        // and 30 need 25 plus the gap.
        const double needed =
            (labelExtent(labels[i - 1]) + labelExtent(labels[i])) / 2.0 + kTickLabelGap;
        if (distance < needed)
            return false;
    }
    return true;
}
} // namespace

int ReadableTickCount(double lower, double upper, int axisPixels,
                      const std::function<int(const QString&)>& labelExtent) {
    // The negated comparison also catches a NaN bound, and it keeps the divisor of the scale above
    // zero.
    if (!(upper > lower) || axisPixels <= 0)
        return 1;
    QCPAxisTicker ticker;
    ticker.setTickStepStrategy(QCPAxisTicker::tssReadability);
    const QCPRange range(lower, upper);
    // No more ticks than the shortest label leaves room for.
    const int room =
        axisPixels / (std::max(1, labelExtent(QStringLiteral("0"))) + kTickLabelGap) + 1;
    // The count is only a target for the ticker, which prefers readable steps, so each trial
    // generates real labels and measures them; the first that fits is the largest.
    for (int count = std::min(kMostTicks, room); count > 1; --count) {
        ticker.setTickCount(count);
        QVector<double> ticks;
        QVector<QString> labels;
        ticker.generate(range, QLocale::c(), QLatin1Char('g'), 6, ticks, nullptr, &labels);
        if (LabelsKeepApart(ticks, labels, lower, upper, axisPixels, labelExtent))
            return count;
    }
    return 1;
}

bool FitTickCount(QCPAxis& axis) {
    const bool horizontal = axis.orientation() == Qt::Horizontal;
    const QRect rect = axis.axisRect()->rect();
    const int pixels = horizontal ? rect.width() : rect.height();
    const QFontMetrics metrics(axis.tickLabelFont());
    const auto extent = [&metrics, horizontal](const QString& label) {
        return horizontal ? metrics.horizontalAdvance(label) : metrics.height();
    };
    const QCPRange range = axis.range();
    const int count = ReadableTickCount(range.lower, range.upper, pixels, extent);
    if (axis.ticker()->tickCount() == count)
        return false;
    axis.ticker()->setTickCount(count);
    return true;
}

} // namespace measure
