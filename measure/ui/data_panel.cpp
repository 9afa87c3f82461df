/*
 * Builds the widgets of the live panel and feeds them in two steps. ShowMeasurement only stores a
 * frame with its band and flags; ApplyPending, called later from the repaint side, writes the
 * stored values to the displays, the swatch and the lamps. Between the two calls a newer frame
 * simply replaces the older one. A failed link greys the numbers through ShowStale, and the next
 * applied frame makes them live again. Labels, visibility and page graphs are set from outside,
 * and double clicks on three of the fields leave the panel as signals.
 */
#include "measure/ui/data_panel.h"

#include "toolkit/help.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace measure {

namespace {

NumberDisplay* Display(QWidget* parent) {
    return new NumberDisplay(parent);
}

// Pads to six hex digits, so 0x0000FF gives "#0000ff". Without the zero fill it would come out as
// "#ff", which is no colour a style sheet can read.
QString Css(std::uint32_t colour) {
    return QStringLiteral("#%1").arg(colour, 6, 16, QLatin1Char('0'));
}

void SetColours(QLabel* label, std::uint32_t labelColour, NumberDisplay* display,
                std::uint32_t background) {
    label->setStyleSheet(QStringLiteral("QLabel { background-color: %1; }").arg(Css(labelColour)));
    label->setAutoFillBackground(true);
    display->setStyleSheet(QStringLiteral("background-color: %1;").arg(Css(background)));
}

// The colour of the frame changes with nearly every frame: a palette is far
// cheaper to change than a style sheet.
void SetSwatch(QLabel* swatch, std::uint32_t colour) {
    // fromRgb ignores the alpha bits and gives an opaque colour, so a plain 0xRRGGBB value such as
    // 0x000000 compares equal to the opaque colour already held in the palette.
    const QColor wanted = QColor::fromRgb(static_cast<QRgb>(colour));
    // Consecutive frames often carry the same colour; returning here saves the palette change and
    // the repaint it would cause.
    if (swatch->palette().color(QPalette::Window) == wanted)
        return;
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, wanted);
    swatch->setPalette(palette);
}

// A lamp can change at every repaint: a palette, unlike a style sheet, does
// not repolish the widget.
void SetLamp(QLabel* lamp, bool on) {
    const QColor background = on ? QColor(0x00, 0xC0, 0x00) : QColor(0x40, 0x40, 0x40);
    // The autoFillBackground test lets the first call on a new label through whatever its palette
    // holds. After that only a real change of state gets past this line.
    if (lamp->autoFillBackground() && lamp->palette().color(QPalette::Window) == background)
        return;
    QPalette palette = lamp->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, on ? QColor(Qt::white) : QColor(0xC0, 0xC0, 0xC0));
    lamp->setAutoFillBackground(true);
    lamp->setPalette(palette);
}

} // namespace

// Creates the widgets first, then arranges them in layouts, then attaches the help texts and the
// event filter, since each stage uses pointers the one before it has set. The graphs are not made
// here: the tab pages stay without one until SetPageGraph is called.
DataPanel::DataPanel(toolkit::Help& help, QWidget* parent) : QWidget(parent) {
    statusField = new QLineEdit(this);
    statusField->setReadOnly(true);
    statusField->setFocusPolicy(Qt::NoFocus);
    comPortDisplay = new QLabel(this);
    serverDisplay = new QLabel(this);
    showGraph = new QPushButton(QStringLiteral("GRAPH"), this);
    showQuality = new QPushButton(QStringLiteral("QUALITY"), this);

    red = Display(this);
    green = Display(this);
    blue = Display(this);
    swatch = new QLabel(this);
    swatch->setMinimumSize(52, 22);
    swatch->setAutoFillBackground(true);
    SetSwatch(swatch, 0x000000);
    xLabel = new QLabel(QStringLiteral("X"), this);
    yLabel = new QLabel(QStringLiteral("Y"), this);
    intLabel = new QLabel(QStringLiteral("INT"), this);
    x = Display(this);
    y = Display(this);
    intensity = Display(this);
    deltaCLabel = new QLabel(QStringLiteral("delta C"), this);
    deltaC = Display(this);
    colourLabel = new QLabel(QStringLiteral("C-No:"), this);
    colour = Display(this);
    groupLabel = new QLabel(QStringLiteral("GROUP"), this);
    group = Display(this);
    triggerLed = new QLabel(QStringLiteral("TRIG"), this);
    triggerLed->setAlignment(Qt::AlignCenter);
    SetLamp(triggerLed, false);
    for (int i = 0; i < 5; ++i) {
        // The array index is the output number, so lamps[3] is labelled OUT3. ApplyPending relies
        // on this when it copies the lamp states by index; only the layout below reverses the
        // order.
        lamps[static_cast<std::size_t>(i)] = new QLabel(QStringLiteral("OUT%1").arg(i), this);
        lamps[static_cast<std::size_t>(i)]->setAlignment(Qt::AlignCenter);
        SetLamp(lamps[static_cast<std::size_t>(i)], false);
    }

    auto* displays = new QGridLayout;
    displays->addWidget(new QLabel(QStringLiteral("RED"), this), 0, 0);
    displays->addWidget(red, 0, 1);
    displays->addWidget(new QLabel(QStringLiteral("GREEN"), this), 0, 2);
    displays->addWidget(green, 0, 3);
    displays->addWidget(new QLabel(QStringLiteral("BLUE"), this), 0, 4);
    displays->addWidget(blue, 0, 5);
    displays->addWidget(swatch, 0, 6);
    displays->addWidget(xLabel, 1, 0);
    displays->addWidget(x, 1, 1);
    displays->addWidget(yLabel, 1, 2);
    displays->addWidget(y, 1, 3);
    displays->addWidget(intLabel, 1, 4);
    displays->addWidget(intensity, 1, 5);
    displays->addWidget(triggerLed, 1, 6);
    displays->addWidget(colourLabel, 2, 0);
    displays->addWidget(colour, 2, 1);
    displays->addWidget(deltaCLabel, 2, 2);
    displays->addWidget(deltaC, 2, 3);
    displays->addWidget(groupLabel, 2, 4);
    displays->addWidget(group, 2, 5);
    auto* lampRow = new QHBoxLayout;
    for (int i = 4; i >= 0; --i) // OUT4 .. OUT0, most significant first
        lampRow->addWidget(lamps[static_cast<std::size_t>(i)]);
    // The lamps span all seven columns of a row of their own, so hiding them outside COL5 leaves
    // the columns above as they are.
    displays->addLayout(lampRow, 3, 0, 1, 7);

    tabs = new QTabWidget(this);
    // The loop index is the page number used by SetPageGraph and by the titles below, so the order
    // of the titles has to match it. Each page, the fourth included, gets a QVBoxLayout because
    // SetPageGraph casts to that type.
    for (int page = 0; page < 4; ++page) {
        auto* widget = new QWidget(tabs);
        auto* layout = new QVBoxLayout(widget);
        layout->setContentsMargins(2, 2, 2, 2);
        // Only pages 0 to 2 get a row of RGB numbers; pageRgb has no entry for page 3, so the
        // limit also keeps the index in range.
        if (page < 3) {
            auto* rgb = new QHBoxLayout;
            static const char* names[] = {"R", "G", "B"};
            for (int c = 0; c < 3; ++c) {
                pageRgb[static_cast<std::size_t>(page)][static_cast<std::size_t>(c)] =
                    Display(widget);
                rgb->addWidget(new QLabel(QString::fromLatin1(names[c]), widget));
                rgb->addWidget(
                    pageRgb[static_cast<std::size_t>(page)][static_cast<std::size_t>(c)]);
            }
            // Has to come before the stretch is added, so that the band values stand directly
            // beside the RGB values and the free space stays at the right edge.
            if (page == 1)
                AddIntTraceValues(widget, *rgb);
            rgb->addStretch(1);
            layout->addLayout(rgb);
        }
        static const char* titles[] = {"RGB", "INT", "2D", "3D"};
        tabs->addTab(widget, QString::fromLatin1(titles[page]));
    }

    // The status text has the row to itself but for GRAPH: the firmware
    // version it shows after a connect is long. The connection target sits
    // beside the group display below.
    auto* status = new QHBoxLayout;
    status->addWidget(new QLabel(QStringLiteral("Status"), this));
    status->addWidget(statusField, 1);
    status->addWidget(showGraph);
    auto* target = new QHBoxLayout;
    target->addWidget(showQuality);
    target->addStretch(1);
    target->addWidget(comPortDisplay);
    target->addWidget(serverDisplay);
    // Shares column 6 with the swatch and the trigger lamp, next to the group display of row 2.
    displays->addLayout(target, 2, 6);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(status);
    layout->addLayout(displays);
    layout->addWidget(tabs, 1);
    // Starts in the state that matches col5_ being false: lamps hidden, colour number and delta C
    // visible. It needs the lamps and the displays to exist already.
    ShowOutputIndicators(false);

    const QString rgbHelp =
        QStringLiteral("Displays the current color intensity of RED,GREEN and BLUE. ");
    for (QWidget* d : std::initializer_list<QWidget*>{red, green, blue, swatch})
        help.Attach(d, rgbHelp);
    for (const auto& page : pageRgb)
        for (NumberDisplay* d : page)
            help.Attach(d, rgbHelp);
    for (NumberDisplay* d : intTraceValues)
        help.Attach(d, QStringLiteral("Displays the intensity INT (M in the s i M modes) and the "
                                      "intensity band of the TEACH TABLE row selected in the "
                                      "ROW No.: field, as the graph below draws them."));
    help.Attach(x,
                QStringLiteral(
                    "Displays the red content of the color currently arriving at the receiver."));
    help.Attach(
        y, QStringLiteral(
               "Displays the green content of the color currently arriving at the receiver. "));
    help.Attach(
        intensity,
        QStringLiteral("Displays the intensity of the color currently arriving at the receiver. "));
    help.Attach(
        deltaC,
        QStringLiteral("Displays the distance to a COLOR HIT. \nWhen no color is detected, delta C "
                       "depends on the EVALUATION MODE as follows: \nFIRST HIT: delta C is the "
                       "distance to the last enabled row in the TEACH TABLE. \nBEST HIT and MIN "
                       "DIST: delta C is -1. \nWhen INT or M is lower than INTLIM, delta C is set "
                       "to -1."));
    help.Attach(
        colour,
        QStringLiteral("Displays the current detected color number in \naccordance with the "
                       "row in the TEACH TABLE. \nDouble click opens a big display. \nClose "
                       "the big display with a right mouse click. \n\nFailure condition is 255."));
    help.Attach(group, QStringLiteral(
                           "Displays the current detected color group. \nDouble click opens a big "
                           "display. \nClose the big display with a right mouse click.\n\nFailure "
                           "condition is 255."));
    help.Attach(tabs->tabBar(), QStringLiteral("Select TAB-window."));
    help.Attach(showGraph, QStringLiteral("Switch to a graphical display for each signal."));
    help.Attach(showQuality, QStringLiteral("Switch to the live statistics of each taught colour "
                                            "and the drift alarm."));
    // The displays have no double click signal of their own, so the panel watches them and
    // eventFilter turns the clicks into its signals. A further field needs an entry here as well
    // as a branch there.
    for (QObject* watched : {static_cast<QObject*>(statusField), static_cast<QObject*>(colour),
                             static_cast<QObject*>(group)})
        watched->installEventFilter(this);
}

// The order of the traces is fixed by ApplyPending, which writes intensity, upper and lower to the
// indices 0, 1 and 2. ApplySignalLabels later renames label 0 only, as the band names are the same
// in every mode.
void DataPanel::AddIntTraceValues(QWidget* page, QHBoxLayout& row) {
    // The colours of the intensity chart's traces.
    static const std::pair<const char*, std::uint32_t> traces[] = {
        {"INT", 0x008080}, {"upper", 0xFF0000}, {"lower", 0x0000FF}};
    row.addSpacing(12);
    for (std::size_t t = 0; t < intTraceValues.size(); ++t) {
        intTraceLabels[t] = new QLabel(QString::fromLatin1(traces[t].first), page);
        intTraceLabels[t]->setStyleSheet(
            QStringLiteral("QLabel { color: %1; font-weight: bold; }").arg(Css(traces[t].second)));
        intTraceValues[t] = Display(page);
        row.addWidget(intTraceLabels[t]);
        row.addWidget(intTraceValues[t]);
    }
}

void DataPanel::SetPageGraph(int page, QWidget* graph) {
    // The page must be 0 to 3, as widget() returns null for any other index and the layout is then
    // fetched through it.
    QWidget* widget = tabs->widget(page);
    // Hands the graph to the page, which from then on deletes it together with its other children.
    // Graphs made without a parent get their owner here.
    graph->setParent(widget);
    // The stretch of 1 gives the graph all the height the row of numbers above it does not need.
    static_cast<QVBoxLayout*>(widget->layout())->addWidget(graph, 1);
}

void DataPanel::ShowComPort(int number, const QString& device) {
    // A device name takes precedence over the number: with an empty device and number 3 the text
    // is "COM 3", otherwise the device is shown as it stands.
    comPortDisplay->setText(device.isEmpty() ? QStringLiteral("COM %1").arg(number) : device);
}

void DataPanel::ShowServer(const QString& server) {
    serverDisplay->setText(server);
}

void DataPanel::ShowStatus(const QString& text) {
    // A long firmware text shows its start; the whole of it is the tooltip.
    statusField->setText(text);
    // setText leaves the cursor at the end, and the field would scroll there and hide the
    // beginning of a long text.
    statusField->setCursorPosition(0);
    statusField->setToolTip(text);
}

// Exactly one of the two targets is visible after this call. Their texts are set independently, so
// the hidden one may hold a value too.
void DataPanel::SetTargetVisible(bool serial) {
    comPortDisplay->setVisible(serial);
    serverDisplay->setVisible(!serial);
}

// Touches no widget, so it is cheap at any frame rate. If two frames arrive before the next
// ApplyPending, the second overwrites the first and only the second is displayed. The numbers also
// stay grey until then, although stale_ is already cleared.
void DataPanel::ShowMeasurement(const MeasurementFrame& frame, bool col5, int upper, int lower) {
    frame_ = frame;
    upper_ = upper;
    lower_ = lower;
    col5_ = col5;
    pending_ = true;
    stale_ = false; // a new frame: live again once it is applied
}

void DataPanel::ShowStale() {
    stale_ = true;
    // Greys at once instead of waiting for a frame to be applied, since after a link failure none
    // may come. A frame still pending at this moment is written later, but its numbers stay grey
    // because stale_ remains true.
    ApplyStale();
}

// Nine single displays, three on each of three pages and the three band values. A new numeric
// display has to be added here, or it would keep its live look when the others turn grey.
std::vector<NumberDisplay*> DataPanel::Numbers() const {
    std::vector<NumberDisplay*> numbers{red, green, blue, x, y, intensity, deltaC, colour, group};
    for (const auto& page : pageRgb)
        numbers.insert(numbers.end(), page.begin(), page.end());
    numbers.insert(numbers.end(), intTraceValues.begin(), intTraceValues.end());
    return numbers;
}

void DataPanel::ApplyStale() {
    // The red display stands for all of them. That works because SetStale is called on the whole
    // list together and nowhere else in the panel.
    if (red->stale() == stale_)
        return; // every frame comes here: only a change touches the displays
    for (NumberDisplay* number : Numbers())
        number->SetStale(stale_);
    const QString tip = stale_ ? QStringLiteral("The last values before the link failed; "
                                                "live again with the next frame.")
                               : QString();
    // In the live state the tip is empty, which removes the note about the failed link again.
    for (NumberDisplay* number : Numbers())
        number->setToolTip(tip);
}

// Clears the flag first and then writes everything from the stored copy. Without a new frame it
// returns false and leaves the widgets alone, so a caller can repaint as often as it likes and
// still learn whether shownFrame() has just reached the screen.
bool DataPanel::ApplyPending() {
    if (!pending_)
        return false;
    pending_ = false;
    const MeasurementFrame& f = frame_;
    const std::uint16_t rgb[3] = {f.red, f.green, f.blue};
    for (auto& page : pageRgb)
        for (std::size_t c = 0; c < 3; ++c)
            page[c]->setNum(rgb[c]);
    red->setNum(f.red);
    green->setNum(f.green);
    blue->setNum(f.blue);
    x->setNum(f.x);
    y->setNum(f.y);
    intensity->setNum(f.intensity);
    intTraceValues[0]->setNum(f.intensity);
    intTraceValues[1]->setNum(upper_);
    intTraceValues[2]->setNum(lower_);
    deltaC->setNum(f.deltaC);
    colour->setNum(f.color);
    group->setNum(f.group);
    SetLamp(triggerLed, f.trigger != 0);
    SetSwatch(swatch, CurrentColour(f));
    // Comes after the new numbers are written, so old values are not presented as live ones.
    ApplyStale();
    // Without col5 the lamps keep their last state, and the colour value is not interpreted as
    // outputs.
    if (col5_) {
        const auto lit = OutputLamps(f.color);
        for (std::size_t i = 0; i < lamps.size(); ++i)
            SetLamp(lamps[i], lit[i]);
    }
    return true;
}

// Modes 1 and 3 are the s i M modes; any other value gets X, Y and INT. The second display turns
// from green to yellow with the change, while the first stays red in both cases.
void DataPanel::ApplySignalLabels(int calculationMode) {
    const bool sim = calculationMode == 1 || calculationMode == 3;
    xLabel->setText(sim ? QStringLiteral("s") : QStringLiteral("X"));
    yLabel->setText(sim ? QStringLiteral("i") : QStringLiteral("Y"));
    intLabel->setText(sim ? QStringLiteral("M") : QStringLiteral("INT"));
    // Copies the text just set on intLabel, so the trace label on the INT page cannot differ from
    // it. The line therefore has to follow the one above. The trace colour survives, since setText
    // does not touch the style sheet.
    intTraceLabels[0]->setText(intLabel->text());
    if (sim) {
        SetColours(xLabel, 0x00FF00, x, 0xFF0000);
        SetColours(yLabel, 0x80FFFF, y, 0xFFFF00);
    } else {
        SetColours(xLabel, 0xE0E0E0, x, 0xFF0000);
        SetColours(yLabel, 0xE0E0E0, y, 0x00FF00);
    }
}

// The lamps and the colour number with delta C exclude each other, so one flag drives both loops.
// This changes visibility only; whether the lamps are also written is decided by the col5 passed
// with each frame.
void DataPanel::ShowOutputIndicators(bool col5) {
    for (QLabel* lamp : lamps)
        lamp->setVisible(col5);
    for (QWidget* w : std::initializer_list<QWidget*>{colour, colourLabel, deltaC, deltaCLabel})
        w->setVisible(!col5);
}

void DataPanel::ShowGroupDisplay(bool visible) {
    group->setVisible(visible);
    groupLabel->setVisible(visible);
}

void DataPanel::ShowTriggerIndicator(bool visible) {
    triggerLed->setVisible(visible);
}

// A handled double click is consumed by returning true. Any other event, including a double click
// with the wrong button, goes on to the watched widget, so a left double click in the status field
// still selects text there.
bool DataPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        // The cast is valid only because the event type was checked first.
        const auto button = static_cast<QMouseEvent*>(event)->button();
        if (watched == statusField && button == Qt::RightButton) {
            Q_EMIT statusRightDoubleClicked();
            return true;
        }
        if (watched == colour && button == Qt::LeftButton) {
            Q_EMIT colourDoubleClicked();
            return true;
        }
        if (watched == group && button == Qt::LeftButton) {
            Q_EMIT groupDoubleClicked();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace measure

#include "moc_data_panel.cpp"
