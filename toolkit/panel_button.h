// A command button of a panel: Enter in the panel's fields does not press it.
#pragma once

#include <QPushButton>

namespace toolkit {

inline QPushButton* PanelButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    return button;
}

} // namespace toolkit
