// The recorded series: minimum and maximum of any range against a plain
// scan, the time keys of lines that share a second or go back in time, the
// decimated traces (every line when few, two points per pixel column holding
// the column's extremes when many), and a series grown line by line against
// the same lines taken whole.
#include "record/recorded_series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

record::RecordReview Lines(std::size_t n, const std::function<std::int64_t(std::size_t)>& time) {
    record::RecordReview review;
    std::uint32_t seed = 7;
    for (std::size_t i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        review.columns.time.push_back(time(i));
        review.columns.fileLine.push_back(std::uint32_t(i + 5));
        for (auto* column : {&review.columns.red, &review.columns.green, &review.columns.blue,
                             &review.columns.x, &review.columns.y, &review.columns.intensity})
            column->push_back(std::uint16_t((seed >> 8) % 4096));
    }
    return review;
}

TEST(MinMaxIndex, AnyRangeMatchesAScan) {
    const record::RecordReview review = Lines(70000, [](std::size_t i) { return i; });
    const std::vector<std::uint16_t>& column = review.columns.x;
    const record::MinMaxIndex index(column);
    const std::pair<std::size_t, std::size_t> ranges[] = {
        {0, 1},       {0, 16},        {3, 17},        {15, 4113},     {0, 70000},
        {4095, 4097}, {65535, 70000}, {12345, 54321}, {69999, 70000}, {256, 512}};
    for (const auto& [begin, end] : ranges) {
        SCOPED_TRACE(::testing::Message() << begin << ".." << end);
        const auto [lo, hi] = std::minmax_element(column.begin() + std::ptrdiff_t(begin),
                                                  column.begin() + std::ptrdiff_t(end));
        const record::MinMaxIndex::Span span = index.Of(column, begin, end);
        EXPECT_EQ(span.min, *lo);
        EXPECT_EQ(span.max, *hi);
    }
}

TEST(RecordedSeries, LinesOfOneSecondShareItAndKeysNeverGoBack) {
    // Four lines at second 100, two at 101, then a clock set back to 50.
    const std::int64_t times[] = {100, 100, 100, 100, 101, 101, 50, 51};
    const record::RecordReview review = Lines(8, [&](std::size_t i) { return times[i]; });
    const record::RecordedSeries index(review.columns);
    const std::vector<double> expected = {100, 100.25, 100.5, 100.75, 101, 101.5, 101.5, 101.5};
    EXPECT_EQ(index.keys(), expected);
    EXPECT_EQ(index.LineAt(100.3), 1u);
    EXPECT_EQ(index.LineAt(0), 0u);
    EXPECT_EQ(index.LineAt(1e9), 7u);
}

TEST(RecordedSeries, APauseBreaksTheTraces) {
    // Four lines a second for ten seconds, then again from second 60.
    const record::RecordReview review = Lines(
        80, [](std::size_t i) { return i < 40 ? std::int64_t(i / 4) : 60 + std::int64_t(i / 4); });
    const record::RecordedSeries index(review.columns);
    EXPECT_EQ(index.breaks(), (std::vector<std::size_t>{40}));
    QVector<double> keys, values;
    index.Decimate(record::Trace::Red, 0, 80, 800, keys, values);
    ASSERT_EQ(keys.size(), 81); // every line and the break
    EXPECT_TRUE(std::isnan(values[40]));
    EXPECT_EQ(keys[40], index.keys()[40]);
    EXPECT_EQ(std::count_if(values.begin(), values.end(), [](double v) { return std::isnan(v); }),
              1);
    // Drawn with few pixels the break is kept as well.
    index.Decimate(record::Trace::Red, 0, 80, 10, keys, values);
    EXPECT_EQ(std::count_if(values.begin(), values.end(), [](double v) { return std::isnan(v); }),
              1);
}

TEST(RecordedSeries, FewLinesAreDrawnThemselves) {
    const record::RecordReview review = Lines(50, [](std::size_t i) { return i; });
    const record::RecordedSeries index(review.columns);
    QVector<double> keys, values;
    index.Decimate(record::Trace::Y, 10, 20, 800, keys, values);
    // Lines 9..21: one beyond each end.
    ASSERT_EQ(keys.size(), 13);
    EXPECT_EQ(keys.front(), 9);
    EXPECT_EQ(keys.back(), 21);
    EXPECT_EQ(values[1], review.columns.y[10]);
}

TEST(RecordedSeries, ManyLinesGiveEachPixelColumnItsExtremes) {
    const std::size_t n = 200000;
    const record::RecordReview review = Lines(n, [](std::size_t i) { return i; });
    const record::RecordedSeries index(review.columns);
    QVector<double> keys, values;
    const int pixels = 500;
    index.Decimate(record::Trace::Int, 0, double(n), pixels, keys, values);
    EXPECT_LE(keys.size(), 2 * pixels + 4);
    EXPECT_GE(keys.size(), 2 * pixels - 4);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    // The whole trace keeps the column's extremes.
    const auto [lo, hi] =
        std::minmax_element(review.columns.intensity.begin(), review.columns.intensity.end());
    EXPECT_EQ(*std::min_element(values.begin(), values.end()), *lo);
    EXPECT_EQ(*std::max_element(values.begin(), values.end()), *hi);
    // A pixel column in the middle: lines 100000..100399.
    const double width = double(n) / pixels;
    const auto at =
        std::find_if(keys.begin(), keys.end(), [&](double k) { return k >= 250 * width; });
    ASSERT_NE(at, keys.end());
    const std::size_t i = std::size_t(at - keys.begin());
    const auto first = review.columns.intensity.begin() + 100000;
    const auto [clo, chi] = std::minmax_element(first, first + 400);
    EXPECT_EQ(values[qsizetype(i)], *clo);
    EXPECT_EQ(values[qsizetype(i) + 1], *chi);
}

// Lines appended one by one give the keys, breaks, extremes and traces of
// the same lines taken whole: runs of one second, a clock set back, a pause.
TEST(RecordedSeries, AppendedLinesEqualTheSameLinesTakenWhole) {
    struct Case {
        const char* name;
        std::size_t lines;
        std::function<std::int64_t(std::size_t)> time;
    };
    const Case cases[] = {
        {"one a second", 70000, [](std::size_t i) { return std::int64_t(i); }},
        {"many a second", 5000, [](std::size_t i) { return std::int64_t(i / 250); }},
        {"a pause", 800,
         [](std::size_t i) { return i < 400 ? std::int64_t(i / 4) : 900 + std::int64_t(i / 4); }},
        {"clock set back", 300,
         [](std::size_t i) { return i < 150 ? 1000 + std::int64_t(i / 3) : std::int64_t(i); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const record::RecordReview review = Lines(c.lines, c.time);
        const record::RecordedSeries whole(review.columns);
        record::RecordedSeries grown;
        for (std::size_t i = 0; i < c.lines; ++i) {
            measure::MeasurementFrame f;
            f.red = review.columns.red[i];
            f.green = review.columns.green[i];
            f.blue = review.columns.blue[i];
            f.x = review.columns.x[i];
            f.y = review.columns.y[i];
            f.intensity = review.columns.intensity[i];
            grown.Append(f, review.columns.time[i], review.columns.fileLine[i]);
        }
        ASSERT_EQ(grown.size(), c.lines);
        EXPECT_EQ(grown.keys(), whole.keys());
        EXPECT_EQ(grown.breaks(), whole.breaks());
        EXPECT_EQ(grown.columns().fileLine, review.columns.fileLine);
        for (int t = 0; t < record::kTraceCount; ++t) {
            const auto trace = record::Trace(t);
            EXPECT_EQ(grown.column(trace), whole.column(trace));
            for (const auto& [begin, end] : {std::pair<std::size_t, std::size_t>{0, c.lines},
                                             {3, c.lines / 2},
                                             {c.lines / 3, c.lines - 1}}) {
                const auto a = grown.Span(trace, begin, end);
                const auto b = whole.Span(trace, begin, end);
                EXPECT_EQ(a.min, b.min);
                EXPECT_EQ(a.max, b.max);
            }
            QVector<double> keysA, valuesA, keysB, valuesB;
            const double from = whole.keys().front(), to = whole.keys().back();
            grown.Decimate(trace, from, to, 300, keysA, valuesA);
            whole.Decimate(trace, from, to, 300, keysB, valuesB);
            EXPECT_EQ(keysA, keysB);
            ASSERT_EQ(valuesA.size(), valuesB.size());
            for (qsizetype i = 0; i < valuesA.size(); ++i) {
                if (!std::isnan(valuesB[i])) {
                    EXPECT_EQ(valuesA[i], valuesB[i]) << i;
                }
            }
        }
    }
    // A pause of the second case breaks the traces as taken whole.
    EXPECT_EQ(record::RecordedSeries(Lines(800, cases[2].time).columns).breaks(),
              (std::vector<std::size_t>{400}));
}

// Every word a line carries comes back as a frame; the raw words stay 0.
TEST(RecordedSeries, ALineIsAWholeFrame) {
    measure::MeasurementFrame f;
    f.red = 1;
    f.green = 2;
    f.blue = 3;
    f.x = 4;
    f.y = 5;
    f.intensity = 6;
    f.deltaC = -7;
    f.color = 8;
    f.group = 9;
    f.trigger = 10;
    f.temp = 11;
    measure::MeasurementFrame withRaw = f;
    withRaw.rawRed = withRaw.rawGreen = withRaw.rawBlue = 99;
    record::RecordedSeries series;
    series.Append(withRaw, 5);
    EXPECT_EQ(series.Frame(0), f);
    series.Clear();
    EXPECT_TRUE(series.empty());
    EXPECT_TRUE(series.keys().empty());
}

} // namespace
