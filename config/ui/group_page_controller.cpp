/*
 * Keeps the group page and the session's panel configuration in step. An operator's edit goes from
 * a widget signal to an Edit call on the configuration, and changes the configuration reports come
 * back to the view through the Show and Paint methods. Rule results arrive separately in
 * ApplyRules, which changes the look and usability of controls and shows the limit message. The
 * reset buttons ask first and then act on the configuration instead of writing the cells
 * themselves.
 */
#include "config/ui/group_page_controller.h"

#include "session/session.h"
#include "toolkit/dialogs.h"
#include "toolkit/help.h"
#include "toolkit/word_table.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>

namespace config {

// ShowAll runs before Bind, so the first filling of the controls meets no connection that could
// send it back as an edit. Row colours are not loaded here: the view keeps its defaults until the
// configuration signals others.
GroupPageController::GroupPageController(pages::PageContext& context, QWidget& page)
    : PageController(context, page), view_(new GroupPage(&page)) {
    FillPage(view_);
    view_->AttachHelp(context.help);
    ShowAll();
    Bind();
}

void GroupPageController::ShowAll() {
    const session::PanelConfiguration& panels = context_.session.panels();
    view_->SetColorGroupOn(panels.word(Word::ColorGroup) != 0);
    for (int r = 0; r < GroupPage::kHoldRows; ++r)
        view_->SetHold(r, panels.hold(r));
    for (int n = 0; n < GroupPage::kGroupRows; ++n)
        view_->SetGroup(n, panels.cell(n, TeachWord::Group));
}

void GroupPageController::Bind() {
    GroupPage& g = *view_;
    session::PanelConfiguration& panels = context_.session.panels();
    // clicked is not emitted by setChecked, so showing a model value cannot loop back into
    // EditWord.
    connect(g.colorGroup, &QCheckBox::clicked, this,
            [this](bool on) { context_.session.panels().EditWord(Word::ColorGroup, on ? 1 : 0); });
    // The row is the vector number here; in the hold table below it is the hold row, with 0 for
    // HOLD FAIL.
    connect(g.groupTable, &toolkit::WordTable::valueEdited, this,
            [this](int row, int) { context_.session.panels().EditGroup(row, view_->Group(row)); });
    connect(g.holdTable, &toolkit::WordTable::valueEdited, this,
            [this](int row, int) { context_.session.panels().EditHold(row, view_->Hold(row)); });
    // Told once the editor has closed, not inside its commit.
    for (toolkit::WordTable* table : {g.groupTable, g.holdTable})
        connect(
            table, &toolkit::WordTable::valueRefused, this,
            [this](int, int, int typed) {
                context_.dialogs.Message(QStringLiteral("ATTENTION!"),
                                         toolkit::WordRefusedText(typed));
            },
            Qt::QueuedConnection);
    connect(g.resetGroupButton, &QPushButton::clicked, this,
            &GroupPageController::CBF_ButtonResetGroupTable);
    connect(g.resetHoldButton, &QPushButton::clicked, this,
            &GroupPageController::CBF_ButtonResetHoldTable);

    connect(&panels, &session::PanelConfiguration::wordChanged, this,
            &GroupPageController::ShowWord);
    connect(&panels, &session::PanelConfiguration::cellChanged, this,
            &GroupPageController::ShowCell);
    connect(&panels, &session::PanelConfiguration::rowColourChanged, this,
            [this](int row, std::uint32_t colour) {
                // Colours for rows beyond these tables are dropped: vector 31 would address hold
                // row 32, one past the last.
                if (row < GroupPage::kGroupRows)
                    view_->PaintRowColour(row, colour);
            });
    connect(&panels, &session::PanelConfiguration::rowColoursChanged, this,
            &GroupPageController::PaintRowColours);
    connect(&panels, &session::PanelConfiguration::rulesApplied, this,
            &GroupPageController::ApplyRules);
    // Every cell anew, as model to controls sets each one: an open cell
    // editor closes without writing.
    connect(&panels, &session::PanelConfiguration::modelShown, this, &GroupPageController::ShowAll);
}

void GroupPageController::ShowWord(int word, std::uint16_t value) {
    if (word == Word::HoldFail)
        view_->SetHold(GroupPage::kHoldFailRow, value);
    else if (word == Word::ColorGroup)
        view_->SetColorGroupOn(value != 0);
}

// The row is the vector, hence the shift for the hold table: a new Hold of vector 4 shows in row
// 5.
void GroupPageController::ShowCell(int row, int word, std::uint16_t value) {
    if (word == TeachWord::Group)
        view_->SetGroup(row, value);
    else if (word == TeachWord::Hold)
        view_->SetHold(row + 1, value);
}

void GroupPageController::PaintRowColours() {
    const session::PanelConfiguration& panels = context_.session.panels();
    for (int n = 0; n < GroupPage::kGroupRows; ++n)
        view_->PaintRowColour(n, panels.rowColour(n));
}

// Declining leaves values and red marks alone but still has the session compare the panels. After
// a yes the marks go first, so any that a rule run might set during ResetGroups are not wiped.
void GroupPageController::CBF_ButtonResetGroupTable() {
    session::PanelConfiguration& panels = context_.session.panels();
    if (!toolkit::ConfirmTableReset(context_.dialogs)) {
        context_.session.ComparePanels();
        return;
    }
    view_->MarkCorrectedGroups({});
    panels.ResetGroups();
}

void GroupPageController::CBF_ButtonResetHoldTable() {
    if (!toolkit::ConfirmTableReset(context_.dialogs)) {
        context_.session.ComparePanels();
        return;
    }
    context_.session.panels().ResetHolds(
        static_cast<std::uint16_t>(view_->resetHoldValue->value()));
}

// An effect that is absent leaves its controls as they were.
void GroupPageController::ApplyRules(const RuleEffects& effects) {
    GroupPage& g = *view_;
    if (effects.groupControlsEnabled) {
        // The element type is spelled out because the three pointers differ in type and a plain
        // braced list could not be deduced.
        for (QWidget* control :
             std::initializer_list<QWidget*>{g.colorGroup, g.groupTable, g.resetGroupButton})
            control->setEnabled(*effects.groupControlsEnabled);
    }
    // An empty list still counts as a result and turns every group cell white.
    if (effects.correctedGroups)
        g.MarkCorrectedGroups(*effects.correctedGroups);
    for (RuleNotice notice : effects.notices) {
        if (notice != RuleNotice::GroupTooHigh)
            continue;
        // The page is asked for before the message, with the corrected cells already marked, so
        // that they go with the text.
        Q_EMIT pageWanted(view_);
        context_.dialogs.Message(QStringLiteral("INFO!"), kGroupTooHighText);
    }
    if (effects.activeRows) {
        const int active = *effects.activeRows;
        g.groupTable->MarkActiveRows(0, GroupPage::kGroupRows, active);
        g.holdTable->MarkActiveRows(1, GroupPage::kGroupRows, active); // below HOLD FAIL
        // With no active vector this label keeps its colour, as nothing here turns it back.
        if (active > 0)
            g.holdTable->SetRowLabelColour(GroupPage::kHoldFailRow, toolkit::WordTable::kGreen);
    }
}

} // namespace config

#include "moc_group_page_controller.cpp"
