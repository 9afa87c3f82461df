/*
 * Builds the offset page and connects it to the session, with one column of editable offsets and
 * one of detected offsets. The editable values are shared with the session's panels: a read
 * changes the panels, whose signal fills the boxes, and an edit goes straight back. The detected
 * column is filled only after a successful detection, by copying the boxes once the offsets have
 * been read again. The button handlers run their link orders inside the busy state's exclusive
 * operation.
 */
#include "service/ui/offset_page_controller.h"

#include "session/session.h"

#include "service/service_orders.h"
#include "service/service_texts.h"
#include "toolkit/busy_state.h"
#include "toolkit/dialogs.h"
#include "toolkit/help.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace service {

namespace {
// The whole range of an unsigned 16-bit word, so any offset a Triple can carry fits a box
// unchanged and the casts back lose nothing.
constexpr int kOffsetMaximum = 65535;
const char* const kOffsetLabels[] = {"RED OFFSET", "GREEN OFFSET", "BLUE OFFSET"};
} // namespace

OffsetPageController::OffsetPageController(pages::PageContext& context, QWidget& page)
    : PageController(context, page), close_(new QPushButton(QStringLiteral("CLOSE"), &page)) {
    Controls& c = controls_;
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    layout->addLayout(grid);
    grid->addWidget(new QLabel(QStringLiteral("EDIT"), &page), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("DETECTED"), &page), 0, 2);
    for (int i = 0; i < 3; ++i) {
        const auto k = static_cast<std::size_t>(i);
        c.edits[k] = new QSpinBox(&page);
        // A new QSpinBox ends at 99; without this range, larger offsets would be cut to 99.
        c.edits[k]->setRange(0, kOffsetMaximum);
        c.displays[k] = new QLabel(QStringLiteral("0"), &page);
        // Row 0 holds the column titles, so colour i sits in row i + 1 and the buttons start at
        // row 4.
        grid->addWidget(new QLabel(QString::fromLatin1(kOffsetLabels[i]), &page), i + 1, 0);
        grid->addWidget(c.edits[k], i + 1, 1);
        grid->addWidget(c.displays[k], i + 1, 2);
        context.help.Attach(c.edits[k], QStringLiteral("Edit Box for the offset values. "));
        context.help.Attach(c.displays[k], QStringLiteral("Displays the offset values. "));
    }
    c.detect = new QPushButton(QStringLiteral("DETECT OFFSET"), &page);
    c.send = new QPushButton(QStringLiteral("SEND OFFSET"), &page);
    c.get = new QPushButton(QStringLiteral("GET OFFSET"), &page);
    // One button a line: three in a row do not fit the narrow page.
    grid->addWidget(c.detect, 4, 0, 1, 3);
    grid->addWidget(c.send, 5, 0, 1, 3);
    grid->addWidget(c.get, 6, 0, 1, 3);
    layout->addStretch(1);
    layout->addWidget(close_);

    toolkit::Help& help = context.help;
    help.Attach(c.detect, QStringLiteral("Detect the offset values for RED, GREEN and BLUE. "));
    help.Attach(c.send, QStringLiteral("Offset values for RED,GREEN and BLUE will be send to the "
                                       "EEPROM of the sensor."));
    help.Attach(c.get, QStringLiteral("Offset values for RED,GREEN and BLUE will be read from the "
                                      "sensor."));
    help.Attach(close_, QStringLiteral("Close PANEL and return to MAIN PANEL. "));
    // CLOSE is left out of this list, so it is not dimmed along with the order buttons.
    for (QPushButton* b : {c.detect, c.send, c.get})
        context.busy.Register(b, toolkit::BusyState::DimRule::Always);

    connect(c.detect, &QPushButton::clicked, this, &OffsetPageController::CBF_ButtonCalcOffset);
    connect(c.send, &QPushButton::clicked, this, &OffsetPageController::CBF_ButtonSendOffset);
    connect(c.get, &QPushButton::clicked, this, &OffsetPageController::CBF_ButtonGetOffset);
    // The page does not close itself; it passes the click on as a signal for its owner to act on.
    connect(close_, &QPushButton::clicked, this, &OffsetPageController::closeRequested);
    // The edit boxes show the panels' offsets: a read fills them, an edit is
    // the panels' value at once.
    session::PanelConfiguration& panels = context.session.panels();
    // Filled before the edit handlers are connected, so this first fill writes nothing back to the
    // panels.
    SetOffsets(panels.offsets());
    connect(&panels, &session::PanelConfiguration::offsetsChanged, this,
            &OffsetPageController::SetOffsets);
    // Each edit passes all three offsets. The panels' signal then calls SetOffsets, which finds
    // the boxes already at those values, so nothing more is emitted and the circle ends.
    for (QSpinBox* box : controls_.edits)
        connect(box, &QSpinBox::valueChanged, this,
                [this] { context_.session.panels().SetOffsets(offsets()); });
}

Triple OffsetPageController::offsets() const {
    Triple values{};
    for (std::size_t i = 0; i < 3; ++i)
        values[i] = static_cast<std::uint16_t>(controls_.edits[i]->value());
    return values;
}

// Serves both the first fill and the panels' change signal. A box whose value really changes also
// runs the edit handler.
void OffsetPageController::SetOffsets(const Triple& offsets) {
    for (std::size_t i = 0; i < 3; ++i)
        controls_.edits[i]->setValue(offsets[i]);
}

// The labels are the only store of the detected values, so they are parsed back from their text.
// Before the first detection they read 0; text that is no number would give 0 as well.
Triple OffsetPageController::detectedOffsets() const {
    Triple values{};
    for (std::size_t i = 0; i < 3; ++i)
        values[i] = static_cast<std::uint16_t>(controls_.displays[i]->text().toUInt());
    return values;
}

// Sends the edit column, not the detected one. It does not claim the link, so the caller must
// already be inside an exclusive operation.
int OffsetPageController::SendOffsets() {
    return context_.session.SendOffsets(offsets());
}

void OffsetPageController::CBF_ButtonCalcOffset() {
    if (context_.dialogs.Confirm(QString::fromLatin1(Text::CalculateOffsetTitle),
                                 QString::fromLatin1(Text::ReceiverCovered)) == 0)
        return;
    context_.busy.RunExclusive([this] {
        // A failed detection ends here and leaves both columns as they were.
        if (context_.session.DetectOffsets() != 1)
            return;
        // Detection itself hands no values to this page, so they are fetched by a read. If the
        // sensor now holds 12, 9 and 14, the read brings these into the boxes through the panels,
        // and the loop below copies them to the detected column.
        context_.session.ReadCalibration();
        // After a failed get the boxes still hold the offsets from before.
        const Triple shown = offsets();
        for (std::size_t i = 0; i < 3; ++i)
            controls_.displays[i]->setText(QString::number(shown[i]));
    });
}

void OffsetPageController::CBF_ButtonSendOffset() {
    context_.busy.RunExclusive([this] { SendOffsets(); });
}

// Refreshes the edit column only; the detected column keeps the result of the last detection, so
// the two can be compared. The same read also renews the calibration factors.
void OffsetPageController::CBF_ButtonGetOffset() {
    context_.busy.RunExclusive([this] { context_.session.ReadCalibration(); });
}

} // namespace service

#include "moc_offset_page_controller.cpp"
