// The two pages, the teach grid and the binding on one model, with scripted
// popups and recorded signals.
#pragma once

#include "config/parameter_model.h"
#include "config/ui/group_page.h"
#include "config/ui/parameter_binding.h"
#include "config/ui/parameter_page.h"
#include "support/scripted_dialogs.h"
#include "teach/ui/teach_grid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <vector>

// Joins the pages, the teach grid and the dialogs to one model through a ParameterBinding. Lambdas
// store the binding's signals in plain members, so a test can act on a control and then compare
// the model, the controls and these records. Construction ends with a copy from controls to model,
// so tests start with both in step.
class BindingTest : public ::testing::Test {
protected:
    BindingTest() : binding(parameters, groups, grid, dialogs, model, &set0, &set1) {
        QObject::connect(&binding, &config::ParameterBinding::parameterSetReset, &binding,
                         [this] { parameterSet = 0; });
        set0.setCheckable(true);
        set1.setCheckable(true);
        // A button group is exclusive by default, so checking one of the checkable buttons
        // releases the other.
        setGroup.addButton(&set0);
        setGroup.addButton(&set1);
        set0.setChecked(true);
        QObject::connect(&binding, &config::ParameterBinding::pageWanted, &binding,
                         [this](QWidget* page) { pagesBrought.push_back(page); });
        QObject::connect(&binding, &config::ParameterBinding::groupDisplayShown, &binding,
                         [this](bool visible) { groupDisplayVisible = visible; });
        QObject::connect(&binding, &config::ParameterBinding::triggerIndicatorShown, &binding,
                         [this](bool visible) { triggerIndicator = visible; });
        QObject::connect(&binding, &config::ParameterBinding::outputIndicatorsShown, &binding,
                         [this](bool col5) { outputIndicators = col5; });
        QObject::connect(&binding, &config::ParameterBinding::teachFiguresChanged, &binding,
                         [this] { ++redraws; });
        QObject::connect(&binding, &config::ParameterBinding::attributesRowLabelColourChanged,
                         &binding, [this](int row, std::uint32_t colour) {
                             attributesLabels[static_cast<std::size_t>(row)] = colour;
                         });
        // Comes after the connections, so signals sent during this copy are recorded too; compare
        // counters with a value taken beforehand.
        binding.ControlsToModel();
    }

    // Confirm popups are left out of the count.
    int Messages() const {
        int count = 0;
        for (const auto& popup : dialogs.popups)
            count += popup.kind == QStringLiteral("message") ? 1 : 0;
        return count;
    }

    // Sets a ring as the operator would and runs its callback.
    void Choose(QComboBox* ring, int code) {
        // Finds the entry by its stored code, not its position; -1 means the ring does not offer
        // that code now.
        const int index = ring->findData(code);
        ASSERT_GE(index, 0) << "code " << code;
        ring->setCurrentIndex(index);
        // Qt sends activated only for user action, not for setCurrentIndex, so it is emitted by
        // hand.
        emit ring->activated(index);
    }

    config::ParameterPage parameters;
    config::GroupPage groups;
    teach::TeachGrid grid;
    testsupport::ScriptedDialogs dialogs;
    config::ConfigurationModel model;
    int parameterSet = 1;
    QPushButton set0;
    QPushButton set1;
    QButtonGroup setGroup;
    // Must stay below the members its constructor takes, as members are built in declaration
    // order.
    config::ParameterBinding binding;

    std::vector<QWidget*> pagesBrought;
    bool groupDisplayVisible = true;
    bool triggerIndicator = false;
    bool outputIndicators = false;
    int redraws = 0;
    std::array<std::uint32_t, 31> attributesLabels{};
};
