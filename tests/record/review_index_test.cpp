// The review index: minimum and maximum of any range against a plain scan,
// the time keys of lines that share a second or go back in time, and the
// decimated traces (every line when few, two points per pixel column holding
// the column's extremes when many).
#include "record/review_index.h"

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
        const record::MinMaxIndex::Span span = index.Of(begin, end);
        EXPECT_EQ(span.min, *lo);
        EXPECT_EQ(span.max, *hi);
    }
}

TEST(ReviewIndex, LinesOfOneSecondShareItAndKeysNeverGoBack) {
    // Four lines at second 100, two at 101, then a clock set back to 50.
    const std::int64_t times[] = {100, 100, 100, 100, 101, 101, 50, 51};
    const record::RecordReview review = Lines(8, [&](std::size_t i) { return times[i]; });
    const record::ReviewIndex index(review);
    const std::vector<double> expected = {100, 100.25, 100.5, 100.75, 101, 101.5, 101.5, 101.5};
    EXPECT_EQ(index.keys(), expected);
    EXPECT_EQ(index.LineAt(100.3), 1u);
    EXPECT_EQ(index.LineAt(0), 0u);
    EXPECT_EQ(index.LineAt(1e9), 7u);
}

TEST(ReviewIndex, APauseBreaksTheTraces) {
    // Four lines a second for ten seconds, then again from second 60.
    const record::RecordReview review = Lines(
        80, [](std::size_t i) { return i < 40 ? std::int64_t(i / 4) : 60 + std::int64_t(i / 4); });
    const record::ReviewIndex index(review);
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

TEST(ReviewIndex, FewLinesAreDrawnThemselves) {
    const record::RecordReview review = Lines(50, [](std::size_t i) { return i; });
    const record::ReviewIndex index(review);
    QVector<double> keys, values;
    index.Decimate(record::Trace::Y, 10, 20, 800, keys, values);
    // Lines 9..21: one beyond each end.
    ASSERT_EQ(keys.size(), 13);
    EXPECT_EQ(keys.front(), 9);
    EXPECT_EQ(keys.back(), 21);
    EXPECT_EQ(values[1], review.columns.y[10]);
}

TEST(ReviewIndex, ManyLinesGiveEachPixelColumnItsExtremes) {
    const std::size_t n = 200000;
    const record::RecordReview review = Lines(n, [](std::size_t i) { return i; });
    const record::ReviewIndex index(review);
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

} // namespace
