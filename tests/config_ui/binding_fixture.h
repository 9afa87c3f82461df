// The parameter page, the group page, the teach page (its grid) and the
// table attributes on one session's panel configuration, with scripted
// popups and the rules' decisions for the panels outside these pages noted.
#pragma once

#include "config/panel_rules.h"
#include "config/parameter_model.h"
#include "config/ui/page_controllers.h"
#include "session/session.h"
#include "support/session_context.h"
#include "teach/ui/row_description_table.h"
#include "teach/ui/table_attributes_controller.h"
#include "teach/ui/teach_grid.h"
#include "teach/ui/teach_page_controller.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <vector>

// The fixture builds the pages' controllers on one SessionContext, so a callback run on one page
// shows its effect on the others. What the rules decide for panels outside these pages arrives
// through rulesApplied and is noted in the plain fields at the end, where tests read it. Tests
// drive rings through Choose() and read popups from dialogs.
class BindingTest : public ::testing::Test {
protected:
    BindingTest() {
        using session::PanelConfiguration;
        set0.setCheckable(true);
        set1.setCheckable(true);
        setGroup.addButton(&set0);
        setGroup.addButton(&set1);
        // A QButtonGroup is exclusive by default, so checking one button unchecks the other; set 0
        // is the starting choice.
        set0.setChecked(true);
        for (pages::PageController* page :
             std::initializer_list<pages::PageController*>{&parameterPage, &groupPage})
            QObject::connect(page, &pages::PageController::pageWanted, page,
                             [this](QWidget* page) { pagesBrought.push_back(page); });
        QObject::connect(&panels, &PanelConfiguration::rulesApplied, &panels,
                         [this](const config::RuleEffects& effects) {
                             config::ApplyParameterSetRule(effects, &set0, &set1);
                             // An effect that is not set means no decision, so the field keeps
                             // what an earlier rulesApplied put there.
                             if (effects.groupDisplayShown)
                                 groupDisplayVisible = *effects.groupDisplayShown;
                             if (effects.triggerIndicatorShown)
                                 triggerIndicator = *effects.triggerIndicatorShown;
                             if (effects.outputIndicators)
                                 outputIndicators = *effects.outputIndicators;
                         });
        QObject::connect(&session, &session::Session::modelChanged, &session,
                         [this] { ++redraws; });
        // Brings the model in step with the controls' starting values before the test body runs.
        session.ControlsToModel();
    }

    int Messages() const {
        int count = 0;
        for (const auto& popup : dialogs.popups)
            count += popup.kind == QStringLiteral("message") ? 1 : 0;
        return count;
    }

    // Sets a ring as the operator would and runs its callback.
    void Choose(QComboBox* ring, int code) {
        // findData() gives -1 for a code the ring does not list at the moment, as when EXTERN
        // TEACH has shortened the trigger ring. The assertion then leaves this helper only; the
        // test goes on with a failure noted.
        const int index = ring->findData(code);
        ASSERT_GE(index, 0) << "code " << code;
        ring->setCurrentIndex(index);
        // setCurrentIndex() does not emit activated(), which Qt keeps for the user's own choice,
        // so it is emitted here to reach the callback.
        emit ring->activated(index);
    }

    // Must stay the first member: the references and controllers below are initialised from it in
    // order of declaration, and are destroyed before it.
    testsupport::SessionContext<> env;
    session::Session& session = env.session;
    session::PanelConfiguration& panels = session.panels();
    testsupport::ScriptedDialogs& dialogs = env.dialogs;
    config::ConfigurationModel& model = session.model();
    // The bare widgets stand before the controllers that take them, so they exist first and
    // outlive them.
    QWidget parameterWidget;
    QWidget groupWidget;
    QWidget teachWidget;
    QWidget attributesWidget;
    config::ParameterPageController parameterPage{env.context, parameterWidget};
    config::GroupPageController groupPage{env.context, groupWidget};
    teach::TeachPageController teachPage{env.context, teachWidget};
    teach::TableAttributesController attributes{env.context, attributesWidget};
    config::ParameterPage& parameters = parameterPage.view();
    config::GroupPage& groups = groupPage.view();
    teach::TeachGrid& grid = teachPage.grid();
    QPushButton set0;
    QPushButton set1;
    QButtonGroup setGroup;

    std::vector<QWidget*> pagesBrought;
    bool groupDisplayVisible = true;
    bool triggerIndicator = false;
    bool outputIndicators = false;
    int redraws = 0;
};
