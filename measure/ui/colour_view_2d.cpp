/*
 * Shows the current measurement as a cursor in two plots side by side, one for the colour
 * coordinates with the taught figures and one for the intensity with its band. SetCursor and
 * SetIntensityAxis only store values and mark a plot dirty; PushXY and PushIntensity, registered
 * as the plots' push handlers, carry the stored values into the plot. Figures, band and labels are
 * changed on the plot items directly and then marked dirty.
 */
#include "measure/ui/colour_view_2d.h"

#include "measure/ui/help_texts.h"
#include "measure/ui/live_plot.h"
#include "sensor/parameter_codes.h"
#include "toolkit/help.h"

#include <QEvent>
#include <QHBoxLayout>

namespace measure {

ColourView2D::ColourView2D(RepaintThrottle* throttle, QWidget* parent)
    : QWidget(parent), xy_(new LivePlot(throttle, this)), int_(new LivePlot(throttle, this)),
      xyCursor_(MakeCursor(*xy_)), intCursor_(MakeCursor(*int_)), figures_(*xy_) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(xy_, 1);
    layout->addWidget(int_, 1);

    SetLabels(config::CalculationMode::XyInt2D);
    // The intensity graph's height carries no value: no ticks, no labels.
    int_->yAxis->setRange(kIntensityBandBottom, kIntensityBandTop);
    int_->yAxis->setTicks(false);
    int_->yAxis->setTickLabels(false);

    // A new size needs new ranges to stay 1:1: asked for at the resize, and
    // made exact once the layout has placed the axis rectangle.
    xy_->installEventFilter(this);
    connect(xy_, &QCustomPlot::afterLayout, this,
            [this] { ApplyRanges(*xy_, EqualScales(*xy_, ranges_)); });
    // The stored state reaches the axes and cursors through these handlers; the two direct calls
    // below give both plots valid ranges and cursor positions from the start.
    xy_->SetPushHandler([this] { PushXY(); });
    int_->SetPushHandler([this] { PushIntensity(); });
    PushXY();
    PushIntensity();
}

void ColourView2D::SetTeachFigures(const TeachFigureSet& figures,
                                   const RowColourTable& rowColours) {
    figures_.Draw(figures, rowColours, &RowFigures::xy2D);
    xy_->MarkDirty();
}

void ColourView2D::ClearFigures() {
    figures_.Clear();
    xy_->MarkDirty();
}

// The old band goes first, so at most one exists, and band_ is null exactly when none is shown.
void ColourView2D::SetBand(BandLimits band) {
    ClearBand();
    band_ = new QCPItemRect(int_); // owned by the plot
    const QColor colour = ColourOf(kIntensityBandColour);
    band_->setPen(QPen(colour));
    band_->setBrush(QBrush(colour));
    band_->setSelectable(false);
    band_->topLeft->setCoords(band.low, kIntensityBandTop);
    band_->bottomRight->setCoords(band.high, kIntensityBandBottom);
    int_->MarkDirty();
}

void ColourView2D::ClearBand() {
    if (band_ != nullptr) {
        // The plot deletes the item on removal, so the pointer must be cleared at once.
        int_->removeItem(band_);
        band_ = nullptr;
        int_->MarkDirty();
    }
}

void ColourView2D::SetCursor(GraphRanges xyRanges, int x, int y, int intensityCursor) {
    // Compared before ranges_ is overwritten below, because the test needs the old ranges beside
    // the new ones.
    const bool xyMoves = CursorMoves(*xy_, *xyCursor_, ranges_, xyRanges, QPointF(x, y));
    // The intensity graph's axes change only through SetIntensityAxis, which
    // leaves the graph dirty until it is painted.
    const GraphRanges intensityRanges{intensityAxis_, {}};
    // The same ranges are passed as old and new, so no change of range is reported here.
    const bool intensityMoves = CursorMoves(*int_, *intCursor_, intensityRanges, intensityRanges,
                                            QPointF(intensityCursor, kIntensityCursorY));
    const bool rescaled = !(ranges_ == xyRanges);
    ranges_ = xyRanges;
    cursor_ = QPointF(x, y);
    intensity_ = intensityCursor;
    // New ranges take precedence over a mere cursor move; with neither, the plot is not marked at
    // all.
    if (rescaled)
        xy_->MarkRangesDirty(); // at most 10 times a second
    else if (xyMoves)
        xy_->MarkLiveDirty();
    if (intensityMoves)
        int_->MarkLiveDirty();
}

void ColourView2D::SetIntensityAxis(AxisRange range) {
    intensityAxis_ = range;
    int_->MarkDirty();
}

bool ColourView2D::eventFilter(QObject* watched, QEvent* event) {
    if (watched == xy_ && event->type() == QEvent::Resize)
        xy_->MarkRangesDirty();
    // The event is only observed here and still reaches the plot, which needs it to resize itself.
    return QWidget::eventFilter(watched, event);
}

// Any mode other than SiM2D gets the X, Y and INT titles.
void ColourView2D::SetLabels(std::uint16_t calcMode) {
    const bool sim = calcMode == config::CalculationMode::SiM2D;
    xy_->xAxis->setLabel(sim ? QStringLiteral("s") : QStringLiteral("X"));
    xy_->yAxis->setLabel(sim ? QStringLiteral("i") : QStringLiteral("Y"));
    int_->xAxis->setLabel(sim ? QStringLiteral("M") : QStringLiteral("INT"));
    xy_->MarkDirty();
    int_->MarkDirty();
}

QString ColourView2D::axisTitles() const {
    return xy_->xAxis->label() + QLatin1Char('|') + xy_->yAxis->label() + QLatin1Char('|') +
           int_->xAxis->label();
}

void ColourView2D::AttachHelp(toolkit::Help& help) {
    help.Attach(this, QString::fromUtf8(help::kGraph2D));
}

void ColourView2D::PushXY() {
    // The stored ranges stay as requested; the equal scales are worked out anew for the plot's
    // present size on each push.
    ApplyRanges(*xy_, EqualScales(*xy_, ranges_));
    figures_.SkipFarOutside();
    xyCursor_->position->setCoords(cursor_);
}

void ColourView2D::PushIntensity() {
    int_->xAxis->setRange(intensityAxis_.min, intensityAxis_.max);
    intCursor_->position->setCoords(intensity_, kIntensityCursorY);
}

// Read back from the plot, so a range just given to SetCursor shows up only after it has been
// pushed.
GraphRanges ColourView2D::xyAxisRanges() const {
    return RangesOf(*xy_);
}

AxisRange ColourView2D::intensityAxis() const {
    return RangesOf(*int_).x;
}

QPointF ColourView2D::xyCursor() const {
    return CursorPosition(*xyCursor_);
}

QPointF ColourView2D::intensityCursor() const {
    return CursorPosition(*intCursor_);
}

std::optional<QRectF> ColourView2D::bandRect() const {
    if (band_ == nullptr)
        return std::nullopt;
    const QPointF a = band_->topLeft->coords();
    const QPointF b = band_->bottomRight->coords();
    // The item's top edge has the larger value, so the y values are exchanged: corners (low, 100)
    // and (high, 0) become a rectangle from (low, 0) to (high, 100) with positive height.
    return QRectF(QPointF(a.x(), b.y()), QPointF(b.x(), a.y()));
}

std::optional<std::uint32_t> ColourView2D::bandColour() const {
    if (band_ == nullptr)
        return std::nullopt;
    // The mask drops the alpha byte, so the result compares directly with kIntensityBandColour.
    return band_->brush().color().rgb() & 0xFFFFFFu;
}

} // namespace measure

#include "moc_colour_view_2d.cpp"
