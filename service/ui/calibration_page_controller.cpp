/*
 * Builds the calibration page and connects its controls to the session. Frames come in through a
 * signal, are kept as a copy and drawn by a refresh request. Factors live in the session's panels
 * and in the edit boxes at once: a change on either side is passed to the other, and sending takes
 * the numbers from the boxes. The button handlers do their link work inside the busy state's
 * exclusive operation, while SendCF and GetCF leave that to their caller.
 */
#include "service/ui/calibration_page_controller.h"

#include "sensor/sensor_facts.h"
#include "service/service_orders.h"
#include "service/service_texts.h"
#include "service/ui/offset_page_controller.h"
#include "session/session.h"
#include "toolkit/busy_state.h"
#include "toolkit/dialogs.h"
#include "toolkit/help.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

namespace service {

namespace {

// The largest value of an unsigned 16-bit word. The set value and maximum delta boxes end here, so
// the casts to uint16_t in the calculation hooks lose nothing.
constexpr int kWordMaximum = 65535;
constexpr int kDefaultSetValue = 2000;
constexpr int kDefaultMaxDelta = 500;
const char* const kColours[] = {"RED", "GREEN", "BLUE"};

QString Latin1(const char* text) {
    return QString::fromLatin1(text);
}

// Takes the number from the same constant as the range in Bar, so caption and bars cannot
// disagree.
QString BarScaleText() {
    return QStringLiteral("bars 0 to %1").arg(sensor::kSignalFullScale);
}

QProgressBar* Bar(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    // The bars span the colour signals' range, so a white target at a good
    // POWER fills most of its bar; a value beyond it shows a full bar.
    bar->setRange(0, sensor::kSignalFullScale);
    bar->setTextVisible(false);
    return bar;
}

// The range has to come before the value: a new QSpinBox ends at 99, and a default of 2000 set
// first would be cut to 99 and stay there when the range grows.
QSpinBox* Box(QWidget* parent, int maximum, int value) {
    auto* box = new QSpinBox(parent);
    box->setRange(0, maximum);
    box->setValue(value);
    return box;
}

} // namespace

CalibrationPageController::CalibrationPageController(pages::PageContext& context, QWidget& page)
    : PageController(context, page), decoration_(new QFrame(&page)) {
    // Every frame taken refreshes the raw and calibrated values.
    connect(&context.session, &session::Session::frameTaken, this,
            &CalibrationPageController::ShowFrame);
    decoration_->setFrameStyle(QFrame::Box | QFrame::Sunken);
    FillPage(decoration_);
    decoration_->installEventFilter(this);
    // The controls exist only from here on. The help texts, the busy registration and the
    // connections below all use the pointers this call fills in.
    BuildControls();
    AttachHelp();

    using Rule = toolkit::BusyState::DimRule;
    for (QPushButton* b :
         {controls_.sendCf, controls_.getCf, controls_.calcCf, controls_.selfCalibration})
        context.busy.Register(b, Rule::Always);
    connect(controls_.sendCf, &QPushButton::clicked, this,
            &CalibrationPageController::CBF_ButtonSendCF);
    connect(controls_.getCf, &QPushButton::clicked, this,
            &CalibrationPageController::CBF_ButtonGetCF);
    connect(controls_.calcCf, &QPushButton::clicked, this,
            &CalibrationPageController::CBF_ButtonCalcCF);
    connect(controls_.selfCalibration, &QPushButton::clicked, this,
            &CalibrationPageController::CBF_ButtonStartSelfCalibration);
    // The boxes show the panels' factors: a read fills them, an edit is the
    // panels' value at once (a value beyond a box's range as the box holds it).
    session::PanelConfiguration& panels = context.session.panels();
    // The first fill comes before the edit handlers are connected, so it writes nothing back to
    // the panels.
    SetFactors(panels.calibrationFactors());
    connect(&panels, &session::PanelConfiguration::calibrationFactorsChanged, this,
            &CalibrationPageController::SetFactors);
    // Each edit hands over all three boxes, not just the changed one. Spin boxes track the
    // keyboard by default, so typing 512 gives the panels 5, then 51, then 512. The echo through
    // calibrationFactorsChanged ends by itself, because a box set to the value it already holds
    // emits nothing.
    for (QSpinBox* box : controls_.factors)
        connect(box, &QSpinBox::valueChanged, this,
                [this] { context_.session.panels().SetCalibrationFactors(factors()); });
}

void CalibrationPageController::BuildControls() {
    // Stacked sections, each a small grid: the page is a narrow column beside
    // the data panel.
    Controls& c = controls_;
    // The decoration is the Qt parent of every control made here and deletes them with itself; the
    // pointers in Controls only refer to them.
    QWidget* parent = decoration_;
    auto* column = new QVBoxLayout(decoration_);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(2);
    // Returns a layout without a parent; the addLayout call that receives it takes ownership. With
    // bars wanted, the scale caption takes the remaining width and sits at the right, above the
    // bar column.
    const auto heading = [&](const char* title, bool withBars) {
        auto* label = new QLabel(Latin1(title), parent);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        auto* line = new QHBoxLayout;
        line->addWidget(label);
        if (withBars) {
            auto* scale = new QLabel(BarScaleText(), parent);
            scale->setObjectName(QStringLiteral("barScale"));
            scale->setEnabled(false); // greyed: a caption, not a value
            line->addWidget(scale, 1, Qt::AlignRight);
        }
        return line;
    };
    const auto grid = [] {
        auto* g = new QGridLayout;
        g->setHorizontalSpacing(6);
        g->setVerticalSpacing(2);
        // Only the third column stretches, so extra page width goes to the bars or buttons and not
        // to the names and numbers.
        g->setColumnStretch(2, 1);
        return g;
    };
    // Raw and calibrated values share one grid, so their bars start and end
    // alike under the one scale (the delta row's long label included).
    QGridLayout* bars = grid();
    bars->addLayout(heading("RAW DATA", true), 0, 0, 1, 3);
    bars->addLayout(heading("CALIBRATED DATA", true), 5, 0, 1, 3);
    column->addLayout(bars);
    column->addLayout(heading("CALIBRATION FACTOR", false));
    QGridLayout* factors = grid();
    column->addLayout(factors);
    for (int i = 0; i < 3; ++i) {
        // The same index twice: Qt's grid calls take an int, the arrays a size_t.
        const auto k = static_cast<std::size_t>(i);
        c.raw[k] = new QLabel(QStringLiteral("0"), parent);
        c.rawBars[k] = Bar(parent);
        c.calibrated[k] = new QLabel(QStringLiteral("0"), parent);
        c.calibratedBars[k] = Bar(parent);
        c.factors[k] = Box(parent, sensor::kMaxFactor, sensor::kDefaultFactor);
        // Lays out the raw and the calibrated line of one colour with the same code. For blue, i
        // is 2 and the rows are 3 and 8.
        for (auto [row, value, bar] : {std::tuple{1 + i, c.raw[k], c.rawBars[k]},
                                       std::tuple{6 + i, c.calibrated[k], c.calibratedBars[k]}}) {
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Room for the widest 16-bit number, so the bars do not shift sideways when a live
            // value gains or loses digits.
            value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("65535")));
            // Slightly lower than the text beside it, so the bar does not set the row height.
            bar->setMaximumHeight(value->sizeHint().height() - 4);
            bars->addWidget(new QLabel(Latin1(kColours[i]), parent), row, 0);
            bars->addWidget(value, row, 1);
            bars->addWidget(bar, row, 2);
        }
        factors->addWidget(new QLabel(Latin1(kColours[i]), parent), i, 0);
        factors->addWidget(c.factors[k], i, 1);
    }
    // The long label spans the name and number columns, and the delta itself goes into the bar
    // column.
    bars->addWidget(new QLabel(QStringLiteral("DELTA OF RAW DATAS"), parent), 4, 0, 1, 2);
    c.rawDelta = new QLabel(QStringLiteral("0"), parent);
    bars->addWidget(c.rawDelta, 4, 2);

    c.sendCf = new QPushButton(QStringLiteral("SEND CF"), parent);
    c.getCf = new QPushButton(QStringLiteral("GET CF"), parent);
    factors->addWidget(c.sendCf, 0, 2);
    factors->addWidget(c.getCf, 1, 2);

    auto* settings = new QGridLayout;
    settings->setHorizontalSpacing(6);
    c.setValue = Box(parent, kWordMaximum, kDefaultSetValue);
    c.maxDelta = Box(parent, kWordMaximum, kDefaultMaxDelta);
    auto* maxDeltaLabel = new QLabel(QStringLiteral("MAXIMUM DELTA OF RAW DATAS"), parent);
    maxDeltaLabel->setWordWrap(true);
    settings->addWidget(new QLabel(QStringLiteral("SET VALUE"), parent), 0, 0);
    settings->addWidget(c.setValue, 0, 1);
    settings->addWidget(maxDeltaLabel, 1, 0);
    settings->addWidget(c.maxDelta, 1, 1);
    settings->setColumnStretch(0, 1);
    column->addSpacing(4);
    column->addLayout(settings);

    c.calcCf = new QPushButton(QStringLiteral("CALCULATE CALIBRATION FACTORS"), parent);
    c.selfCalibration = new QPushButton(QStringLiteral("START SELF CALIBRATION"), parent);
    column->addSpacing(4);
    column->addWidget(c.calcCf);
    column->addWidget(c.selfCalibration);
    column->addStretch(1);
}

void CalibrationPageController::AttachHelp() {
    toolkit::Help& help = context_.help;
    const Controls& c = controls_;
    help.Attach(c.sendCf, QStringLiteral("Calibration factors for RED,GREEN and BLUE will be send "
                                         "to the EEPROM of the sensor."));
    help.Attach(c.getCf, QStringLiteral("Calibration factors for RED,GREEN and BLUE will be read "
                                        "from the sensor."));
    help.Attach(c.calcCf,
                QStringLiteral("Calculate the calibration factors for RED, GREEN and BLUE. "));
    help.Attach(c.selfCalibration, QStringLiteral(" Sensor calculates the calibration factors "
                                                  "for RED, GREEN and BLUE. "));
    for (QSpinBox* box : c.factors)
        help.Attach(box, QStringLiteral("Edit Box for the calibration factor.\nDefault value is "
                                        "1024. \nMinimum value is 0. \nMaximum value is 4096."));
    help.Attach(c.setValue, QStringLiteral("Choose the setvalue for RED,GREEN and BLUE. "));
    help.Attach(c.maxDelta,
                QStringLiteral("Choose the maximum DELTA value of RED,GREEN and BLUE. "));
    for (QProgressBar* bar : c.rawBars)
        help.Attach(bar, QStringLiteral("Displays the RAW values of RED, GREEN and BLUE."));
    help.Attach(c.rawDelta,
                QStringLiteral("Displays the delta of the raw values of RED, GREEN and BLUE. "
                               "\nDelta is the peak to peak value of the lowest number of RED, "
                               "GREEN or BLUE \nand the highest number of RED, GREEN or BLUE of "
                               "the RAW-DATAS."));
    for (QProgressBar* bar : c.calibratedBars)
        help.Attach(bar, QStringLiteral("Displays the calibrated values of RED, GREEN and BLUE. "
                                        "\nFormula: CALIBRATED DATA = (RAW DATA * CF) / 1024 "));
}

// Reads the boxes and not the panels, so the result is what the operator sees, already limited to
// the boxes' range.
Triple CalibrationPageController::factors() const {
    Triple values{};
    for (std::size_t i = 0; i < 3; ++i)
        values[i] = static_cast<std::uint16_t>(controls_.factors[i]->value());
    return values;
}

// Also the slot for the panels' change signal. A box limits what it is given to its own range, and
// each box that really changes runs the edit handler and so updates the panels too.
void CalibrationPageController::SetFactors(const Triple& factors) {
    for (std::size_t i = 0; i < 3; ++i)
        controls_.factors[i]->setValue(factors[i]);
}

// Keeps a copy because the drawing may happen after the caller's frame is gone. A later frame
// replaces the copy, so a delayed refresh draws the newest one.
void CalibrationPageController::ShowFrame(const measure::MeasurementFrame& frame) {
    shown_ = frame;
    rawRefresh_.Request(); // behind its tab the page is filled when shown
}

void CalibrationPageController::ShowRawDisplays() {
    const measure::MeasurementFrame& frame = shown_;
    const std::uint16_t raw[] = {frame.rawRed, frame.rawGreen, frame.rawBlue};
    const std::uint16_t calibrated[] = {frame.red, frame.green, frame.blue};
    for (std::size_t i = 0; i < 3; ++i) {
        controls_.raw[i]->setText(QString::number(raw[i]));
        // The limit is needed because QProgressBar ignores a value outside its range: without it
        // the bar would stay at its previous length. The number beside it shows the value
        // unlimited.
        controls_.rawBars[i]->setValue(std::min<int>(raw[i], sensor::kSignalFullScale));
        controls_.calibrated[i]->setText(QString::number(calibrated[i]));
        controls_.calibratedBars[i]->setValue(
            std::min<int>(calibrated[i], sensor::kSignalFullScale));
    }
    controls_.rawDelta->setText(QString::number(RawDelta(frame)));
}

int CalibrationPageController::SendCF() {
    return context_.session.SendCalibrationFactors(factors());
}

// Writes no box itself; new factors come back through the panels' change signal, which ends in
// SetFactors.
int CalibrationPageController::GetCF() {
    return context_.session.ReadCalibration();
}

void CalibrationPageController::CBF_ButtonSendCF() {
    context_.busy.RunExclusive([this] { SendCF(); });
}

void CalibrationPageController::CBF_ButtonGetCF() {
    context_.busy.RunExclusive([this] { GetCF(); });
}

// The six-digit padding keeps low colours valid: 0xFF becomes #0000ff, where the bare digits would
// give #ff, which is no colour. Six is a minimum width, so the value must not exceed 0xFFFFFF.
void CalibrationPageController::SetCalculateColour(std::uint32_t colour) {
    controls_.calcCf->setStyleSheet(
        QStringLiteral("background-color: #%1").arg(colour, 6, 16, QLatin1Char('0')));
}

// Nothing is measured or sent unless the operator confirms the white target. The session runs the
// calculation and reaches this page only through the hooks.
void CalibrationPageController::CBF_ButtonCalcCF() {
    if (context_.dialogs.Confirm(Latin1(Text::SendPowerTitle), Latin1(Text::WhiteTarget)) == 0)
        return;
    CalculationHooks hooks;
    hooks.measure.Blink = [this](std::uint32_t colour) { SetCalculateColour(colour); };
    hooks.measure.FrameTaken = [this](const measure::MeasurementFrame& f) { ShowFrame(f); };
    // Set value and maximum delta are read from their boxes when the hook is called, not when the
    // button is pressed.
    hooks.SetValue = [this] { return static_cast<std::uint16_t>(controls_.setValue->value()); };
    hooks.MaxDelta = [this] { return static_cast<std::uint16_t>(controls_.maxDelta->value()); };
    hooks.ShowFactors = [this](const Triple& f) { SetFactors(f); };
    // SendCF takes the factors from the boxes, so ShowFactors has to put the calculated ones there
    // before this hook is called.
    hooks.SendFactors = [this] { SendCF(); };
    // GO follows the calculation inside its busy state: SEND and GET stay
    // dimmed, and the loop measures with the model as it is. Not when the
    // program is ending (a stop signal came during the calculation).
    context_.busy.RunExclusive([&] {
        context_.busy.NameOperation(QStringLiteral("CALIBRATION"));
        const CalculationEnd end = context_.session.CalculateFactors(context_.dialogs, hooks);
        // Blinking leaves the button in whichever colour came last, so grey is set again for every
        // outcome, before the loop starts.
        SetCalculateColour(kBlinkGrey);
        // Any end other than Sent leaves without measuring.
        if (end == CalculationEnd::Sent && !context_.busy.refusing()) {
            context_.busy.NameOperation(QStringLiteral("GO AFTER CALIBRATION"));
            context_.session.RunGoLoop();
        }
    });
}

void CalibrationPageController::CBF_ButtonStartSelfCalibration() {
    if (context_.dialogs.Confirm(Latin1(Text::SendPowerTitle), Latin1(Text::WhiteTarget)) == 0)
        return;
    context_.busy.RunExclusive([this] {
        context_.busy.NameOperation(QStringLiteral("SELF CALIBRATION"));
        SelfCalibrationWords words;
        // On failure the boxes keep their values and no message appears.
        if (context_.session.SelfCalibrate(words) != 1)
            return;
        // Through the edit handlers the panels get the new factors too. This method does not send
        // them with order 101; the message below points the operator to SEND CF for that.
        SetFactors(words.factors);
        controls_.setValue->setValue(words.setValue);
        controls_.maxDelta->setValue(words.maxDelta);
        context_.dialogs.Message(Latin1(Text::Attention), Latin1(Text::ConfirmWithSendCf));
    });
}

bool CalibrationPageController::eventFilter(QObject* watched, QEvent* event) {
    // The decoration answers only a right double click.
    if (watched == decoration_ && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        Q_EMIT serviceAccessRequested();
        return true;
    }
    return PageController::eventFilter(watched, event);
}

} // namespace service

#include "moc_calibration_page_controller.cpp"
