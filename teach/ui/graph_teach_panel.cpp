/*
 * Builds the graph teach panel, three graphs and a column of numbers and buttons, and keeps its
 * displays up to date. New values and counts are only stored and the panel marked dirty; Repaint
 * later copies the latest ones into the number boxes, so values that arrive in between are skipped
 * on the screen. Teach figures and taught areas go to the XY graph alone. The calculation mode
 * changes titles, names and colours, not the stored numbers.
 */
#include "teach/ui/graph_teach_panel.h"

#include "measure/ui/live_plot.h"
#include "measure/ui/number_display.h"
#include "teach/ui/graph_teach_plot.h"
#include "toolkit/panel_button.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace teach {

namespace {

// Sets both Window and Base, since labels and entry-like widgets take their background from
// different palette roles. A label leaves its background unfilled until auto-fill is on.
void Paint(QWidget& widget, std::uint32_t rgb) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, measure::ColourOf(rgb));
    palette.setColor(QPalette::Base, measure::ColourOf(rgb));
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

} // namespace

// The three graphs and the side column fill a 2 x 2 grid whose cells stretch equally. Child
// widgets get a parent here, which deletes them with the panel.
GraphTeachPanel::GraphTeachPanel(measure::RepaintThrottle& throttle, QWidget* parent)
    : QWidget(parent), Repaintable(&throttle) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(4);
    for (Projection projection : kProjections) {
        auto* plot = new GraphTeachPlot(&throttle, this);
        plot->setMinimumSize(150, 120);
        // The projection's enum value, 0 to 2, is the index, so titles and grid cells must follow
        // the order XY, XInt, YInt.
        plots_[static_cast<std::size_t>(projection)] = plot;
    }
    // Needs the XY graph, so it comes after the loop; SetTeachFigures relies on it being filled.
    xyFigures_.emplace(*plots_[static_cast<std::size_t>(Projection::XY)]);
    grid->addWidget(plots_[0], 0, 0);
    grid->addWidget(plots_[1], 0, 1);
    grid->addWidget(plots_[2], 1, 0);

    auto* side = new QWidget(this);
    auto* form = new QGridLayout(side);
    form->setContentsMargins(6, 6, 6, 6);
    form->setVerticalSpacing(4);
    for (std::size_t i = 0; i < 3; ++i) {
        labels_[i] = new QLabel(side);
        labels_[i]->setAlignment(Qt::AlignCenter);
        labels_[i]->setMinimumWidth(36);
        displays_[i] = new measure::NumberDisplay(side);
        form->addWidget(labels_[i], static_cast<int>(i), 0);
        form->addWidget(displays_[i], static_cast<int>(i), 1);
    }
    auto* counterLabel = new QLabel(tr("COUNTER"), side);
    counterDisplay = new measure::NumberDisplay(side);
    form->addWidget(counterLabel, 3, 0);
    form->addWidget(counterDisplay, 3, 1);
    start = toolkit::PanelButton(tr("START"), side);
    stop = toolkit::PanelButton(tr("STOP"), side);
    reset = toolkit::PanelButton(tr("RESET"), side);
    teach = toolkit::PanelButton(tr("TEACH"), side);
    close = toolkit::PanelButton(tr("CLOSE"), side);
    // Rows 0 to 2 hold the values and row 3 the counter. Row 4 becomes a gap, the five buttons
    // take rows 5 to 9, and row 10 absorbs the spare height.
    int row = 4;
    form->setRowMinimumHeight(row++, 6);
    for (QPushButton* button : {start, stop, reset, teach, close})
        form->addWidget(button, row++, 0, 1, 2);
    form->setRowStretch(row, 1);
    form->setColumnStretch(1, 1);
    grid->addWidget(side, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 1);
    // Comes last because it uses the graphs, labels and displays created above.
    ApplyCalculationModeLabels(0);
}

void GraphTeachPanel::ShowValues(std::uint32_t x, std::uint32_t y, std::uint32_t intensity) {
    values_ = {x, y, intensity};
    MarkDirty();
}

void GraphTeachPanel::SetTeachFigures(const measure::TeachFigureSet& figures,
                                      const measure::RowColourTable& rowColours) {
    xyFigures_->Draw(figures, rowColours, &measure::RowFigures::xy2D);
    // The graph is marked separately, as the panel's own Repaint covers only the number boxes.
    plots_[static_cast<std::size_t>(Projection::XY)]->MarkDirty();
}

void GraphTeachPanel::HoldTaughtAreas(const std::vector<QRectF>& areas) {
    plots_[static_cast<std::size_t>(Projection::XY)]->HoldAreas(areas);
}

void GraphTeachPanel::ShowCounter(int count) {
    counter_ = count;
    MarkDirty();
}

void GraphTeachPanel::Repaint() {
    for (std::size_t i = 0; i < 3; ++i)
        displays_[i]->setNum(static_cast<int>(values_[i]));
    counterDisplay->setNum(counter_);
}

// Returns the text last painted, which can lag behind ShowValues until the next Repaint. The index
// must be 0 to 2.
QString GraphTeachPanel::displayedValue(int index) const {
    return displays_[static_cast<std::size_t>(index)]->text();
}

QString GraphTeachPanel::displayedCounter() const {
    return counterDisplay->text();
}

void GraphTeachPanel::ApplyCalculationModeLabels(int calculationMode) {
    // Modes 1 and 3 show s, i and M; every other value, including 0, shows X, Y and INT. Mode 3,
    // for example, titles the graphs s/i, s/M and i/M.
    const bool sim = calculationMode == 1 || calculationMode == 3;
    const std::array<QString, 3> titles =
        sim ? std::array<QString, 3>{QStringLiteral("s/i"), QStringLiteral("s/M"),
                                     QStringLiteral("i/M")}
            : std::array<QString, 3>{QStringLiteral("X/Y"), QStringLiteral("X/INT"),
                                     QStringLiteral("Y/INT")};
    const std::array<QString, 3> names =
        sim ? std::array<QString, 3>{QStringLiteral("s"), QStringLiteral("i"), QStringLiteral("M")}
            : std::array<QString, 3>{QStringLiteral("X"), QStringLiteral("Y"),
                                     QStringLiteral("INT")};
    for (std::size_t i = 0; i < 3; ++i) {
        plots_[i]->SetTitle(titles[i]);
        labels_[i]->setText(names[i]);
    }
    // The labels of the first two displays carry the text background, their
    // number boxes the second colour.
    Paint(*labels_[0], 0xFF0000);
    Paint(*labels_[1], sim ? 0xFFFF00 : 0x00FF00);
    // Both branches set a colour, so switching back from s, i, M restores the grey boxes. The
    // third label and box are not painted here and look the same in every mode.
    Paint(*displays_[0], sim ? 0x00FF00 : 0xE0E0E0);
    Paint(*displays_[1], sim ? 0x80FFFF : 0xE0E0E0);
}

} // namespace teach

#include "moc_graph_teach_panel.cpp"
