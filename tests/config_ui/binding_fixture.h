// The two pages, the teach grid and the binding on one model, with scripted
// popups and recorded hooks.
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

class BindingTest : public ::testing::Test {
protected:
    BindingTest() : binding(parameters, groups, grid, dialogs, model, parameterSet, &set0, &set1) {
        set0.setCheckable(true);
        set1.setCheckable(true);
        setGroup.addButton(&set0);
        setGroup.addButton(&set1);
        set0.setChecked(true);
        binding.hooks.bringTabPageToFront = [this](int page) { pagesBrought.push_back(page); };
        binding.hooks.showGroupDisplay = [this](bool visible) { groupDisplayVisible = visible; };
        binding.hooks.showTriggerIndicator = [this](bool visible) { triggerIndicator = visible; };
        binding.hooks.showOutputIndicators = [this](bool col5) { outputIndicators = col5; };
        binding.hooks.redrawTeachFigures = [this] { ++redraws; };
        binding.hooks.setAttributesRowLabelColour = [this](int row, std::uint32_t colour) {
            attributesLabels[static_cast<std::size_t>(row)] = colour;
        };
        binding.ControlsToModel();
    }

    int Messages() const {
        int count = 0;
        for (const auto& popup : dialogs.popups)
            count += popup.kind == QStringLiteral("message") ? 1 : 0;
        return count;
    }

    // Sets a ring as the operator would and runs its callback.
    void Choose(QComboBox* ring, int code) {
        const int index = ring->findData(code);
        ASSERT_GE(index, 0) << "code " << code;
        ring->setCurrentIndex(index);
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
    config::ParameterBinding binding;

    std::vector<int> pagesBrought;
    bool groupDisplayVisible = true;
    bool triggerIndicator = false;
    bool outputIndicators = false;
    int redraws = 0;
    std::array<std::uint32_t, 31> attributesLabels{};
};
