// The busy state: what each dimming rule does to its control during an
// operation and after it, GO or not; a second operation refused while one
// runs, and every new one once the program ends; the signals that say so.
#include "toolkit/busy_state.h"

#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

using toolkit::BusyState;
using Rule = BusyState::DimRule;

TEST(BusyState, EachRuleDimsAndReleasesItsControl) {
    struct Case {
        Rule rule;
        bool go;
        bool enabledWhileBusy;
        bool enabledAfter;
    };
    const Case cases[] = {
        {Rule::Always, false, false, true},      {Rule::Always, true, false, true},
        {Rule::NotDuringGo, false, false, true}, {Rule::NotDuringGo, true, true, true},
        {Rule::DimOnly, false, false, false},    {Rule::DimOnly, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "rule " << static_cast<int>(c.rule) << " go " << c.go);
        BusyState busy;
        QPushButton control;
        busy.Register(&control, c.rule);
        QSignalSpy states(&busy, &BusyState::stateChanged);
        QSignalSpy released(&busy, &BusyState::released);

        bool ran = false;
        const bool started = busy.RunExclusive(
            [&] {
                ran = true;
                EXPECT_TRUE(busy.busy());
                EXPECT_EQ(control.isEnabled(), c.enabledWhileBusy);
                EXPECT_EQ(released.count(), 0);
            },
            c.go);

        EXPECT_TRUE(started);
        EXPECT_TRUE(ran);
        EXPECT_FALSE(busy.busy());
        EXPECT_EQ(control.isEnabled(), c.enabledAfter);
        ASSERT_EQ(states.count(), 2);
        EXPECT_EQ(states[0], (QVariantList{true, c.go}));
        EXPECT_EQ(states[1], (QVariantList{false, false}));
        EXPECT_EQ(released.count(), 1);
    }
}

TEST(BusyState, ASecondOperationIsRefusedWhileOneRuns) {
    BusyState busy;
    bool innerRan = false;
    bool innerStarted = true;
    ASSERT_TRUE(busy.RunExclusive([&] {
        innerStarted = busy.RunExclusive([&] { innerRan = true; });
        EXPECT_TRUE(busy.busy()); // the refusal leaves the outer operation's state
    }));
    EXPECT_FALSE(innerStarted);
    EXPECT_FALSE(innerRan);
    EXPECT_FALSE(busy.busy());
}

// The program is ending: the operation that runs goes to its end and
// releases the controls, but nothing starts after it.
TEST(BusyState, NoNewOperationOnceRefused) {
    BusyState busy;
    QPushButton go;
    busy.Register(&go);
    bool ranToTheEnd = false;
    ASSERT_TRUE(busy.RunExclusive([&] {
        busy.RefuseNewOperations();
        ranToTheEnd = true;
    }));
    EXPECT_TRUE(ranToTheEnd);
    EXPECT_FALSE(busy.busy());
    EXPECT_TRUE(go.isEnabled());
    bool laterRan = false;
    EXPECT_FALSE(busy.RunExclusive([&] { laterRan = true; }, true));
    EXPECT_FALSE(laterRan);
    EXPECT_FALSE(busy.busy());
}

TEST(BusyState, ControlsJoiningDuringGoFollowTheirRuleAndGoneOnesAreSkipped) {
    BusyState busy;
    auto gone = std::make_unique<QPushButton>();
    busy.Register(gone.get());
    QPushButton always, notDuringGo, dimOnly;
    busy.RunExclusive(
        [&] {
            gone.reset();
            busy.Register(&always, Rule::Always);
            busy.Register(&notDuringGo, Rule::NotDuringGo);
            busy.Register(&dimOnly, Rule::DimOnly);
            EXPECT_FALSE(always.isEnabled());
            EXPECT_TRUE(notDuringGo.isEnabled());
            EXPECT_FALSE(dimOnly.isEnabled());
        },
        1);
    EXPECT_TRUE(always.isEnabled());
    EXPECT_TRUE(notDuringGo.isEnabled());
    EXPECT_FALSE(dimOnly.isEnabled());
}

// A running operation names itself for the screen; a teach panel's loop can
// go on as a plain GO, which releases what GO leaves usable. Both end with
// the operation.
TEST(BusyState, AnOperationIsNamedAndCanGoOnAsAPlainGo) {
    BusyState busy;
    QPushButton go, send, link;
    busy.Register(&go, Rule::Always);
    busy.Register(&send, Rule::NotDuringGo);
    busy.Register(&link, Rule::DimOnly);
    QSignalSpy names(&busy, &BusyState::operationNamed);
    QSignalSpy states(&busy, &BusyState::stateChanged);

    busy.NameOperation(QStringLiteral("IDLE"));
    busy.ContinueAsGo();
    EXPECT_TRUE(names.isEmpty()) << "nothing runs: nothing to name";
    EXPECT_TRUE(states.isEmpty());

    busy.RunExclusive([&] {
        busy.NameOperation(QStringLiteral("MEAN-VALUE TEACH (GO)"));
        EXPECT_EQ(busy.operationName(), QStringLiteral("MEAN-VALUE TEACH (GO)"));
        EXPECT_FALSE(busy.go());
        EXPECT_FALSE(send.isEnabled());
        states.clear();

        busy.ContinueAsGo();
        EXPECT_TRUE(busy.go());
        EXPECT_TRUE(busy.busy());
        EXPECT_TRUE(busy.operationName().isEmpty()) << "a plain GO goes by its own name";
        EXPECT_TRUE(send.isEnabled());
        EXPECT_FALSE(go.isEnabled());
        EXPECT_FALSE(link.isEnabled());
        ASSERT_EQ(states.size(), 1);
        EXPECT_EQ(states[0], (QList<QVariant>{true, true}));
        busy.ContinueAsGo(); // already GO: nothing changes
        EXPECT_EQ(states.size(), 1);
    });
    EXPECT_FALSE(busy.go());
    EXPECT_TRUE(busy.operationName().isEmpty());
    EXPECT_TRUE(go.isEnabled() && send.isEnabled());
    QStringList named;
    for (const QList<QVariant>& signal : names)
        named << signal[0].toString();
    EXPECT_EQ(named, (QStringList{"MEAN-VALUE TEACH (GO)", ""}));

    // A name is forgotten when its operation ends.
    names.clear();
    busy.RunExclusive([&] { busy.NameOperation(QStringLiteral("CALIBRATION")); });
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names[1][0].toString(), QString());
}
