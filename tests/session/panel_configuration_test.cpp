// The panels' configuration on a session, without any widget: which edits
// reach the model at once and which wait for the next controls to model, the
// mark of unsent changes, the calculation mode's layout conversion, and the
// teaches into the No. row with auto-increment and the automatic colour.
#include "config/parameter_model.h"
#include "measure/measurement_frame.h"
#include "session/session.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>

namespace {

namespace TeachWord = config::TeachWord;
using teach::GridRow;
namespace Word = config::Word;

class PanelConfigurationTest : public ::testing::Test {
protected:
    PanelConfigurationTest() {
        session.ControlsToModel();
        session.SetSensorConfiguration(session.model());
    }
    session::Session session;
    session::PanelConfiguration& panels = session.panels();
};

TEST_F(PanelConfigurationTest, EditsReachTheModelAtTheMomentsOfTheirCallbacks) {
    struct Case {
        const char* name;
        std::function<void(session::PanelConfiguration&)> edit;
        bool modelFollows; // at once, with a modelChanged
        std::function<bool(const config::ConfigurationModel&)> changed;
    };
    const Case cases[] = {
        {"a parameter word", [](auto& p) { p.EditWord(Word::Average, 7); }, false,
         [](const auto& m) { return m.word(Word::Average) == 7; }},
        {"a group cell", [](auto& p) { p.EditGroup(3, 2); }, false,
         [](const auto& m) { return m.teach(3, TeachWord::Group) == 2; }},
        {"HOLD FAIL", [](auto& p) { p.EditHold(0, 44); }, false,
         [](const auto& m) { return m.word(Word::HoldFail) == 44; }},
        {"a teach grid cell",
         [](auto& p) {
             p.EditCells({{5, 1, 900}});
         },
         true, [](const auto& m) { return m.teach(5, 1) == 900; }},
        {"a teach", [](auto& p) { p.TeachValues(11, 22, 33); }, true,
         [](const auto& m) { return m.teach(0, 0) == 11; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy modelChanges(&session, &session::Session::modelChanged);
        ASSERT_FALSE(session.unsentChanges());
        c.edit(panels);
        EXPECT_EQ(c.changed(session.model()), c.modelFollows);
        EXPECT_EQ(modelChanges.count(), c.modelFollows ? 1 : 0);
        EXPECT_TRUE(session.unsentChanges());
        session.ControlsToModel();
        EXPECT_TRUE(c.changed(session.model()));
        // What the sensor holds again: no unsent changes after the next edit.
        session.SetSensorConfiguration(session.model());
        panels.EditCells({});
        EXPECT_FALSE(session.unsentChanges());
    }
}

TEST_F(PanelConfigurationTest, ValuesSetFromOutsideTheOperatorRunNoRuleAndMarkNothing) {
    QSignalSpy rules(&panels, &session::PanelConfiguration::rulesApplied);
    QSignalSpy edits(&panels, &session::PanelConfiguration::edited);
    panels.SetWord(Word::EvaluationMode, config::EvaluationMode::Col5);
    panels.SetCell(2, 0, 77);
    EXPECT_EQ(rules.count(), 0);
    EXPECT_EQ(edits.count(), 0);
    EXPECT_FALSE(session.unsentChanges());
    EXPECT_EQ(panels.word(Word::MaxVecNo), config::kParameterFileDefaults[Word::MaxVecNo]);
    // The operator's choice runs R2: COL5 forces five vectors.
    panels.EditWord(Word::EvaluationMode, config::EvaluationMode::Col5);
    EXPECT_EQ(rules.count(), 1);
    EXPECT_EQ(edits.count(), 1);
    EXPECT_EQ(panels.word(Word::MaxVecNo), 5);
    EXPECT_TRUE(session.unsentChanges());
}

TEST_F(PanelConfigurationTest, ACalculationModeChangeConvertsTheLayoutIntoTheModel) {
    panels.SetRow(9, {100, 200, 30, 900, 50});
    QSignalSpy modes(&session, &session::Session::calculationModeChanged);
    QSignalSpy modelChanges(&session, &session::Session::modelChanged);
    panels.EditWord(Word::CalculationMode, config::CalculationMode::XyInt3D);
    EXPECT_EQ(panels.row(9), (GridRow{100, 200, 900, 30, 1}));
    EXPECT_EQ(session.model().teach(9, 2), 900);
    EXPECT_EQ(session.model().word(Word::CalculationMode), config::CalculationMode::XyInt3D);
    ASSERT_EQ(modes.count(), 1);
    EXPECT_EQ(modes.at(0).at(0).toInt(), config::CalculationMode::XyInt3D);
    EXPECT_EQ(modelChanges.count(), 1);
    EXPECT_EQ(session.calculationMode(), config::CalculationMode::XyInt3D);
}

TEST_F(PanelConfigurationTest, TeachesWriteTheNoRowAdvanceItAndRecolourInAutomaticMode) {
    measure::MeasurementFrame shown{};
    shown.red = 0x0FF0;
    shown.green = 0x0800;
    shown.blue = 0x0010;
    shown.x = 500;
    shown.y = 600;
    shown.intensity = 700;
    panels.SetShownFrame(shown);
    // MIN DIST, DYN: CTO 40, ITO 100.
    panels.SetWord(Word::EvaluationMode, config::EvaluationMode::MinDist);
    panels.SetWord(Word::PowerMode, config::PowerMode::Dyn);
    QSignalSpy colours(&panels, &session::PanelConfiguration::rowColourChanged);

    panels.SetTeachRow(29);
    panels.SetAutoIncrement(true);
    panels.TeachShownFrame(); // manual colour mode: the colour stays
    EXPECT_EQ(panels.row(29), (GridRow{500, 600, 40, 700, 100}));
    EXPECT_EQ(panels.teachRow(), 30);
    EXPECT_EQ(colours.count(), 0);

    panels.SetAutomaticColour(true);
    panels.SetToleranceOff(true);
    panels.TeachValues(1, 2, 3); // into 30, which it stays at
    EXPECT_EQ(panels.row(30), (GridRow{1, 2, 1, 3, 1}));
    EXPECT_EQ(panels.teachRow(), 30);
    ASSERT_EQ(colours.count(), 1);
    EXPECT_EQ(colours.at(0).at(0).toInt(), 30);
    EXPECT_EQ(panels.rowColour(30), measure::CurrentColour(shown));
    EXPECT_EQ(session.settings().rows.RowColours[30], measure::CurrentColour(shown));

    // The mean-value teach takes its tolerance choices (the modes at that
    // moment: BEST HIT) and no colour.
    panels.SetWord(Word::EvaluationMode, config::EvaluationMode::BestHit);
    panels.SetTeachRow(4);
    teach::MeanValues mean;
    mean.means = {0, 0, 0, 103, 51, 500};
    panels.TeachMeanValues(mean, {teach::ToleranceSource::Value, 30},
                           {teach::ToleranceSource::Value, 7});
    EXPECT_EQ(panels.row(4), (GridRow{103, 51, 30, 500, 7}));
    EXPECT_EQ(panels.teachRow(), 5);
    EXPECT_EQ(colours.count(), 1);
    EXPECT_EQ(session.model().teach(4, 0), 103);
}

TEST_F(PanelConfigurationTest, TheIntensityBandReadsTheNoRowOfThePanels) {
    panels.SetRow(6, {1, 1, 1, 2000, 150});
    session.SetTeachRow(6);
    EXPECT_EQ(session.TeachRowIntensity(), (measure::TeachIntensity{2000, 150}));
    // Not the model's row: that one follows at the next controls to model.
    EXPECT_EQ(session.model().teach(6, 3), 1);
}

} // namespace
