// The interval's minimum and the record time of a counted series.
#include "record/record_time.h"

#include <gtest/gtest.h>

// The minimum itself passes unchanged, and 0 is raised like any other short interval.
TEST(RecordTime, IntervalsBelowAQuarterSecondAreRaised) {
    EXPECT_DOUBLE_EQ(record::RecordInterval(0.1), 0.25);
    EXPECT_DOUBLE_EQ(record::RecordInterval(0.0), 0.25);
    EXPECT_DOUBLE_EQ(record::RecordInterval(0.25), 0.25);
    EXPECT_DOUBLE_EQ(record::RecordInterval(2.5), 2.5);
}

TEST(RecordTime, SplitsIntoDaysHoursMinutesAndSeconds) {
    // Worked example: 2.5 s times 50000 is 125000 s. One day takes 86400 and leaves 38600, ten
    // hours leave 2600, and 43 minutes leave 20 s. Fractions stay in the seconds, and 65535 is the
    // largest count the type can hold.
    struct Case {
        double interval;
        std::uint16_t values;
        int days, hours, minutes;
        double seconds;
    } cases[] = {
        {2.5, 50000, 1, 10, 43, 20.0}, {0.25, 10, 0, 0, 0, 2.5},   {0.25, 1, 0, 0, 0, 0.25},
        {60.0, 60, 0, 1, 0, 0.0},      {86400.0, 3, 3, 0, 0, 0.0}, {1.75, 65535, 1, 7, 51, 26.25},
    };
    for (const Case& c : cases) {
        const record::RecordTime t = record::ComputeRecordTime(c.interval, c.values);
        EXPECT_EQ(t.days, c.days) << c.interval << " x " << c.values;
        EXPECT_EQ(t.hours, c.hours) << c.interval << " x " << c.values;
        EXPECT_EQ(t.minutes, c.minutes) << c.interval << " x " << c.values;
        EXPECT_NEAR(t.seconds, c.seconds, 1e-9) << c.interval << " x " << c.values;
    }
}
