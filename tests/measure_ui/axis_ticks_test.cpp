// The readable tick rule: for axes from the smallest window to a 4K screen
// and ranges from 0-10 to 0-65535, no two tick labels touch, and the axis
// still gets more than one tick where there is room.
#include "measure/ui/axis_ticks.h"

#include <QFont>
#include <QFontMetrics>
#include <gtest/gtest.h>
#include <qcustomplot.h>

namespace measure {
namespace {

// Feeds the count from ReadableTickCount to a real QCPAxisTicker and measures the resulting labels
// with the same callback the function was given, so the test judges the ticks as they would be
// drawn, not the count itself. The second test covers the inputs that leave nothing to divide: a
// range of zero length and an axis of zero pixels.
TEST(AxisTicks, NoTwoLabelsTouchAtAnyLengthAndRange) {
    const QFontMetrics metrics{QFont()};
    using Extent = std::function<int(const QString&)>;
    const Extent width = [&metrics](const QString& label) {
        return metrics.horizontalAdvance(label);
    };
    const Extent height = [&metrics](const QString&) { return metrics.height(); };
    const std::pair<double, double> ranges[] = {{0, 10},   {0, 100},  {0, 4096},   {400, 3200},
                                                {0, 8191}, {0, 9000}, {-50, 1200}, {0, 65535}};
    for (auto [lower, upper] : ranges) {
        for (int pixels : {80, 120, 200, 300, 450, 800, 1500, 3800}) {
            // Side by side, labels are limited by their width; stacked on a vertical axis, by
            // their height, which is the same for every text.
            for (const Extent* extent : {&width, &height}) {
                const int count = ReadableTickCount(lower, upper, pixels, *extent);
                QCPAxisTicker ticker;
                ticker.setTickCount(count);
                QVector<double> ticks;
                QVector<QString> labels;
                ticker.generate(QCPRange(lower, upper), QLocale::c(), QLatin1Char('g'), 6, ticks,
                                nullptr, &labels);
                // Pixels per axis unit: 0..100 on 200 px gives 2, so ticks 20 apart have 40 px of
                // room.
                const double scale = pixels / (upper - lower);
                for (qsizetype i = 1; i < ticks.size(); ++i) {
                    const double room = (ticks[i] - ticks[i - 1]) * scale;
                    // Each label is centred on its tick and reaches half its extent towards its
                    // neighbour: widths 20 and 30 need 25 px plus the gap.
                    const double needed =
                        ((*extent)(labels[i - 1]) + (*extent)(labels[i])) / 2.0 + kTickLabelGap;
                    EXPECT_GE(room, needed) << lower << ".." << upper << " on " << pixels
                                            << " px: " << labels[i - 1].toStdString() << " and "
                                            << labels[i].toStdString();
                }
                if (pixels >= 300) {
                    EXPECT_GE(ticks.size(), 3) << lower << ".." << upper << " on " << pixels;
                }
            }
        }
    }
}

TEST(AxisTicks, EmptyRangeOrNoRoomAsksForOneTick) {
    const auto extent = [](const QString&) { return 30; };
    EXPECT_EQ(ReadableTickCount(5, 5, 300, extent), 1);
    EXPECT_EQ(ReadableTickCount(0, 100, 0, extent), 1);
}

} // namespace
} // namespace measure
