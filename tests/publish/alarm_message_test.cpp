// The drift alarm's message on the alarm topic, its --json object and its text.
#include "publish/alarm_message.h"

#include <QJsonDocument>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

namespace B = quality::Broken;

// Compares the drift alarm's whole-state message, the JSON of a single change and its sentence
// with exact expected text. Both JSON forms are stamped with kAt, which is one hour ahead of UTC,
// so 07:08:09.250 must come out as 06:08:09.250Z. The keys are expected in alphabetical order.
const QDateTime kAt(QDate(2027, 1, 4), QTime(7, 8, 9, 250), QTimeZone(3600));

TEST(AlarmMessage, WholeStateActiveThenCleared) {
    EXPECT_EQ(publish::AlarmMessage({{2, B::X | B::T2}, {5, B::Int}}, 5, "line-4", kAt),
              QByteArray(R"({"alarms":[{"colour":2,"signals":["x","t2"]},)"
                         R"({"colour":5,"signals":["intensity"]}],"framesInARow":5,)"
                         R"("schema":2,"sensor":"line-4","state":"active",)"
                         R"("time":"2027-01-04T06:08:09.250Z"})"));
    // An empty list is still a full message: its state turns to "cleared" and the frame count
    // stays in.
    EXPECT_EQ(publish::AlarmMessage({}, 8, "kalvoro3", kAt),
              QByteArray(R"({"alarms":[],"framesInARow":8,"schema":2,"sensor":"kalvoro3",)"
                         R"("state":"cleared","time":"2027-01-04T06:08:09.250Z"})"));
}

TEST(AlarmMessage, ChangeAsJsonAndText) {
    struct Case {
        quality::AlarmChange change;
        const char* json;
        const char* text;
        const char* textSiM;
    };
    // A change holds the colour, the signals before and the signals after. Going from Y to X, Y
    // and T2 lists all three, not just the two new ones, and going to no signals means cleared.
    const Case cases[] = {
        {{3, 0, B::Y},
         R"({"colour":3,"schema":2,"signals":["y"],"state":"active",)"
         R"("time":"2027-01-04T06:08:09.250Z","type":"alarm"})",
         "Drift alarm: colour 3 Y beyond the control limits on 5 frames in a row.",
         "Drift alarm: colour 3 i beyond the control limits on 5 frames in a row."},
        {{3, B::Y, B::X | B::Y | B::T2},
         R"({"colour":3,"schema":2,"signals":["x","y","t2"],"state":"active",)"
         R"("time":"2027-01-04T06:08:09.250Z","type":"alarm"})",
         "Drift alarm: colour 3 X, Y, T2 beyond the control limits on 5 frames in a row.",
         "Drift alarm: colour 3 s, i, T2 beyond the control limits on 5 frames in a row."},
        {{30, B::Int, 0},
         R"({"colour":30,"schema":2,"signals":[],"state":"cleared",)"
         R"("time":"2027-01-04T06:08:09.250Z","type":"alarm"})",
         "Drift alarm ended: colour 30.",
         "Drift alarm ended: colour 30."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            QJsonDocument(publish::AlarmChangeJson(c.change, kAt)).toJson(QJsonDocument::Compact),
            QByteArray(c.json));
        EXPECT_EQ(publish::AlarmChangeText(c.change, 5).toStdString(), c.text);
        // Other names alter the sentence alone; the JSON keeps "y" where the text says "i".
        EXPECT_EQ(publish::AlarmChangeText(c.change, 5, {"s", "i", "M", "T2"}).toStdString(),
                  c.textSiM);
    }
}

} // namespace
