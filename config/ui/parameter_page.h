// Main tab page 1: one control for every parameter word except HOLD FAIL
// and COLOR GROUP. Initial values are the parameter file defaults.
#pragma once

#include <QWidget>

#include <cstdint>

class QComboBox;
class QLabel;
class QSlider;
class QSpinBox;

namespace toolkit {
class Help;
}

namespace config {

// Item data of a ring is the word's code.
int RingValue(const QComboBox& ring);
// Selects the item with this code; false (ring unchanged) when it has none.
bool SetRingValue(QComboBox& ring, int code);

class ParameterPage : public QWidget {
    Q_OBJECT
public:
    explicit ParameterPage(QWidget* parent = nullptr);

    // Attaches the right-click help texts.
    void AttachHelp(toolkit::Help& help);

    // Reads the control of a parameter word (not HOLD FAIL, COLOR GROUP).
    std::uint16_t WordValue(int word) const;
    // Sets the control of a parameter word without running its callback.
    void SetWordValue(int word, std::uint16_t value);

    QSlider* power;
    QLabel* powerReadout;
    QComboBox* powerMode;
    QSpinBox* average;
    QComboBox* evaluationMode;
    QSpinBox* intLim;
    QSpinBox* maxVecNo; // labelled MAXCOL-No.
    QComboBox* digitalOutmode;
    QComboBox* trigger;
    QComboBox* externTeach;
    QComboBox* calculationMode;
    QSpinBox* dynWinLo;
    QSpinBox* dynWinHi;
    QComboBox* ledMode;
    QComboBox* gain;
    QSpinBox* integral;
};

} // namespace config
