// Main tab page 2: the COLOR GROUP switch, the group table (GROUP of
// vectors 0 to 30), the hold table (row 0 HOLD FAIL, row n + 1 the HOLD of
// vector n), the hold reset value and the two reset buttons.
#pragma once

#include <QWidget>

#include <cstdint>
#include <vector>

class QCheckBox;
class QPushButton;
class QSpinBox;

namespace toolkit {
class Help;
class WordTable;
} // namespace toolkit

namespace config {

class GroupPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGroupRows = 31;
    static constexpr int kHoldRows = 32;
    static constexpr int kHoldFailRow = 0;

    explicit GroupPage(QWidget* parent = nullptr);

    void AttachHelp(toolkit::Help& help);

    bool ColorGroupOn() const;
    void SetColorGroupOn(bool on); // silent

    // GROUP of vector n (row n of the group table).
    std::uint16_t Group(int vector) const;
    void SetGroup(int vector, std::uint16_t value);
    // Row of the hold table: 0 HOLD FAIL, n + 1 the HOLD of vector n.
    std::uint16_t Hold(int row) const;
    void SetHold(int row, std::uint16_t value);

    // The group cells of these vectors red (a limit corrected them), every
    // other group cell white.
    void MarkCorrectedGroups(const std::vector<int>& corrected);

    // Colour cells of vector n in both tables.
    void PaintRowColour(int vector, std::uint32_t colour);

    QCheckBox* colorGroup;
    toolkit::WordTable* groupTable;
    toolkit::WordTable* holdTable;
    QSpinBox* resetHoldValue;
    QPushButton* resetGroupButton;
    QPushButton* resetHoldButton;
};

} // namespace config
