/*
 * Builds a panel with a table of captured values, a one-row table of their means, distance
 * displays, tolerance choices and live colour displays, and fits its wording to the calculation
 * mode. MeanValueLabelsFor turns a mode into a plain set of texts without touching a widget;
 * ApplyLabels writes such a set into the widgets and shows or hides the intensity controls. The
 * constructor creates the widgets, lays them out and applies the texts of mode 0 last, because
 * ApplyLabels uses nearly all of them. Nothing is calculated here and no button is connected; the
 * widgets are only made ready for use.
 */
#include "teach/ui/mean_value_panel.h"

#include "measure/ui/number_display.h"
#include "toolkit/help.h"
#include "toolkit/panel_button.h"
#include "toolkit/word_table.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace teach {

namespace {

// Shared by both tables: with row headers of equal width, the mean columns line up under the value
// columns.
constexpr int kRowLabelWidth = 40;

QStringList RowNumbers(int rows) {
    QStringList labels;
    // Numbered from 1 for the operator, while the table's row indexes start at 0.
    for (int r = 1; r <= rows; ++r)
        labels << QString::number(r);
    return labels;
}

// A word table without its colour column; the value columns share the width.
toolkit::WordTable* Table(const QStringList& rowLabels, QWidget* parent) {
    // The order matters: ApplyLabels renames columns 3 to 5 by index and leaves the three colours
    // at 0 to 2 alone.
    const QStringList columns = {QStringLiteral("RED"),  QStringLiteral("GREEN"),
                                 QStringLiteral("BLUE"), QStringLiteral("X"),
                                 QStringLiteral("Y"),    QStringLiteral("INT")};
    auto* table = new toolkit::WordTable(rowLabels, columns, 0, parent);
    table->setColumnHidden(table->ColourColumn(), true);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Six columns of at least 44 pixels need 264 beside the row labels. Above that they stretch to
    // fill the width, which is why no horizontal scroll bar is offered.
    table->horizontalHeader()->setMinimumSectionSize(44);
    table->verticalHeader()->setFixedWidth(kRowLabelWidth);
    table->verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return table;
}

QSpinBox* ValueField(QWidget* parent) {
    auto* field = new QSpinBox(parent);
    // The full range of an unsigned 16-bit word.
    field->setRange(0, 65535);
    field->setAlignment(Qt::AlignRight);
    return field;
}

QComboBox* Ring(QWidget* parent) {
    auto* ring = new QComboBox(parent);
    // The three empty items hold the places that ApplyLabels fills with setItemText, which changes
    // existing items and adds none. The last item reads the same in every mode and stays at index
    // 3.
    ring->addItems({QString(), QString(), QString(), QStringLiteral("KEEP TABLE VALUE")});
    // The texts differ in length between modes, so the box follows its contents and not the width
    // it had when first shown.
    ring->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return ring;
}

} // namespace

MeanValueLabels MeanValueLabelsFor(int calculationMode) {
    MeanValueLabels l;
    // Modes 0 and 1 have two tolerances, one for colour and one for intensity. Modes 2 and 3 have
    // a single TOL over all three axes, so they leave the intensity texts unset and clear
    // intensityShown.
    switch (calculationMode) {
    case 1:
        l.columns = {QStringLiteral("s"), QStringLiteral("i"), QStringLiteral("M")};
        l.maxDistance = QStringLiteral("d (s/i)");
        l.maxIntensityDistance = QStringLiteral("d M");
        l.colourValue = QStringLiteral("VALUE siTO");
        l.intensityValue = QStringLiteral("VALUE MTO");
        l.colourRing = QStringLiteral("TEACH siTO WITH");
        l.intensityRing = QStringLiteral("TEACH MTO WITH");
        break;
    case 2:
        l.columns = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("INT")};
        l.maxDistance = QStringLiteral("d (X/Y/INT)");
        l.colourValue = QStringLiteral("VALUE TOL");
        l.colourRing = QStringLiteral("TEACH TOL WITH");
        l.intensityShown = false;
        break;
    case 3:
        l.columns = {QStringLiteral("s"), QStringLiteral("i"), QStringLiteral("M")};
        l.maxDistance = QStringLiteral("d (s/i/INT)");
        l.colourValue = QStringLiteral("VALUE TOL");
        l.colourRing = QStringLiteral("TEACH TOL WITH");
        l.intensityShown = false;
        break;
    // Mode 0 and any value not listed above.
    default:
        l.columns = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("INT")};
        l.maxDistance = QStringLiteral("d (X/Y)");
        l.maxIntensityDistance = QStringLiteral("d INT");
        l.colourValue = QStringLiteral("VALUE CTO");
        l.intensityValue = QStringLiteral("VALUE ITO");
        l.colourRing = QStringLiteral("TEACH CTO WITH");
        l.intensityRing = QStringLiteral("TEACH ITO WITH");
        break;
    }
    // The ring items: the value field, the distance, their sum.
    l.colourItems = {l.colourValue, l.maxDistance,
                     l.maxDistance + QLatin1Char('+') + l.colourValue};
    // In mode 0 the colour items read VALUE CTO, d (X/Y) and d (X/Y)+VALUE CTO, and the intensity
    // items VALUE ITO, d INT and d INT+VALUE ITO. The order is the same in every mode, so an index
    // stands for the same kind of choice throughout.
    if (l.intensityShown)
        l.intensityItems = {l.intensityValue, l.maxIntensityDistance,
                            l.maxIntensityDistance + QLatin1Char('+') + l.intensityValue};
    return l;
}

MeanValuePanel::MeanValuePanel(QWidget* parent) : QWidget(parent) {
    values = Table(RowNumbers(kRows), this);
    // Kept on even when the rows fit, so that its width can be reserved beside the mean row once
    // and for all; a bar that came and went would shift the columns against each other.
    values->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mean = Table({QStringLiteral("MEAN")}, this);
    // The means are for display: they cannot be edited, and without a focus policy the table is
    // left out when tabbing through the panel.
    mean->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mean->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mean->setFocusPolicy(Qt::NoFocus);
    // One header and one row, no more.
    mean->setFixedHeight(mean->horizontalHeader()->sizeHint().height() +
                         mean->verticalHeader()->defaultSectionSize() + 2 * mean->frameWidth());

    // Qt's default tab order is the order of creation, so rearranging these lines changes the way
    // Tab moves through the controls.
    counter = new measure::NumberDisplay(this);
    maxDistanceLabel = new QLabel(this);
    maxDistance = new measure::NumberDisplay(this);
    maxIntensityDistanceLabel = new QLabel(this);
    maxIntensityDistance = new measure::NumberDisplay(this);
    colourRingLabel = new QLabel(this);
    colourRing = Ring(this);
    intensityRingLabel = new QLabel(this);
    intensityRing = Ring(this);
    colourValueLabel = new QLabel(this);
    colourValue = ValueField(this);
    intensityValueLabel = new QLabel(this);
    intensityValue = ValueField(this);
    red = new measure::NumberDisplay(this);
    green = new measure::NumberDisplay(this);
    blue = new measure::NumberDisplay(this);
    capture = toolkit::PanelButton(QStringLiteral("CAPTURE"), this);
    undo = toolkit::PanelButton(QStringLiteral("UNDO"), this);
    reset = toolkit::PanelButton(QStringLiteral("RESET"), this);
    teach = toolkit::PanelButton(QStringLiteral("TEACH"), this);
    close = toolkit::PanelButton(QStringLiteral("CLOSE"), this);

    // The mean row sits under the value columns, beside the values' scroll bar.
    auto* meanRow = new QHBoxLayout;
    // The right margin equals the style's scroll bar width, which leaves the mean table as wide as
    // the value table without its bar.
    meanRow->setContentsMargins(
        0, 0, style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, values), 0);
    meanRow->addWidget(mean);

    // The tolerance choice: distance, ring and value field, labels above.
    auto* choice = new QGridLayout;
    choice->setHorizontalSpacing(8);
    choice->setVerticalSpacing(1);
    choice->addWidget(maxDistanceLabel, 0, 0);
    choice->addWidget(colourRingLabel, 0, 1);
    choice->addWidget(colourValueLabel, 0, 2);
    choice->addWidget(maxDistance, 1, 0);
    choice->addWidget(colourRing, 1, 1);
    choice->addWidget(colourValue, 1, 2);
    // The intensity controls have rows 2 and 3 to themselves, so these rows collapse when
    // ApplyLabels hides them.
    choice->addWidget(maxIntensityDistanceLabel, 2, 0);
    choice->addWidget(intensityRingLabel, 2, 1);
    choice->addWidget(intensityValueLabel, 2, 2);
    choice->addWidget(maxIntensityDistance, 3, 0);
    choice->addWidget(intensityRing, 3, 1);
    choice->addWidget(intensityValue, 3, 2);
    choice->setColumnStretch(3, 1); // a wider panel leaves the controls their size

    auto* left = new QVBoxLayout;
    // The value table takes the spare height; the mean row and the choice below keep theirs.
    left->addWidget(values, 1);
    left->addLayout(meanRow);
    left->addLayout(choice);

    // Right column: the live colour, the counter, the table's buttons, then
    // teach and close at the foot.
    auto* live = new QGridLayout;
    const char* names[] = {"RED", "GREEN", "BLUE"};
    // Paired with the names by index, so both arrays must keep the same order.
    measure::NumberDisplay* displays[] = {red, green, blue};
    for (int i = 0; i < 3; ++i) {
        live->addWidget(new QLabel(QString::fromLatin1(names[i]), this), i, 0);
        live->addWidget(displays[i], i, 1);
    }
    live->addWidget(new QLabel(QStringLiteral("COUNTER"), this), 3, 0);
    live->addWidget(counter, 3, 1);
    auto* right = new QVBoxLayout;
    right->addLayout(live);
    right->addSpacing(6);
    right->addWidget(capture);
    right->addWidget(undo);
    right->addWidget(reset);
    right->addStretch(1);
    right->addWidget(teach);
    right->addSpacing(6);
    right->addWidget(close);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(left, 1);
    layout->addLayout(right);

    // Fills the empty ring items and the blank labels, so the panel is complete before a mode has
    // been applied from outside.
    ApplyLabels(MeanValueLabelsFor(0));
}

void MeanValuePanel::ApplyLabels(const MeanValueLabels& labels) {
    // Both tables are renamed together, c running from 0 to 2 for columns 3 to 5: in mode 1 they
    // change from X, Y, INT to s, i, M.
    for (int c = 0; c < 3; ++c) {
        values->SetValueLabel(3 + c, labels.columns[static_cast<std::size_t>(c)]);
        mean->SetValueLabel(3 + c, labels.columns[static_cast<std::size_t>(c)]);
    }
    maxDistanceLabel->setText(labels.maxDistance);
    colourValueLabel->setText(labels.colourValue);
    colourRingLabel->setText(labels.colourRing);
    // Only the texts are replaced, so the selected index survives a change of mode: an operator
    // who chose the distance in d (X/Y) still has the distance selected when it reads d (s/i).
    for (int i = 0; i < 3; ++i)
        colourRing->setItemText(i, labels.colourItems[static_cast<std::size_t>(i)]);
    // Without a second tolerance the intensity texts are empty, so the old ones are left in the
    // widgets, which are hidden below.
    if (labels.intensityShown) {
        maxIntensityDistanceLabel->setText(labels.maxIntensityDistance);
        intensityValueLabel->setText(labels.intensityValue);
        intensityRingLabel->setText(labels.intensityRing);
        for (int i = 0; i < 3; ++i)
            intensityRing->setItemText(i, labels.intensityItems[static_cast<std::size_t>(i)]);
    }
    // The flag is applied in both directions, so returning from mode 2 to mode 0 brings the
    // controls back. The casts give the list a single element type, which the loop needs to deduce
    // it.
    for (QWidget* w :
         {static_cast<QWidget*>(maxIntensityDistanceLabel),
          static_cast<QWidget*>(maxIntensityDistance), static_cast<QWidget*>(intensityRingLabel),
          static_cast<QWidget*>(intensityRing), static_cast<QWidget*>(intensityValueLabel),
          static_cast<QWidget*>(intensityValue)})
        w->setVisible(labels.intensityShown);
}

// The texts name the terms of the different modes side by side, such as CTO, siTO and TOL, so they
// need no change when ApplyLabels switches the wording. It relies only on the widgets made in the
// constructor and can be called in any mode.
void MeanValuePanel::AttachHelp(toolkit::Help& help) {
    help.Attach(capture, QStringLiteral("Get frame of R,G,B,X,Y,INT \nrespectively R,G,B,s,i,M "
                                        "\nand assign to table. "));
    help.Attach(undo, QStringLiteral("Remove the last frame from table. "));
    help.Attach(reset, QStringLiteral("Set all table cells to 0."));
    help.Attach(teach, QStringLiteral("Mean values are assigned to the \nTEACH TABLE row selected "
                                      "\nin the ROW No.: function field."));
    help.Attach(values, QStringLiteral("Table to list the captured values. "));
    help.Attach(mean, QStringLiteral("Table to list the mean values. "));
    help.Attach(counter, QStringLiteral("Displays the amount of captured frames. "));
    help.Attach(maxDistance, QStringLiteral("Displays the maximum distance to the mean values."));
    help.Attach(maxIntensityDistance,
                QStringLiteral("Displays the maximum intensity distance to mean value."));
    // Both rings offer the same kinds of choice and share one text.
    const QString ring =
        QStringLiteral("Choose to which value the tolerance \nshould be set in the TEACH TABLE.");
    help.Attach(colourRing, ring);
    help.Attach(intensityRing, ring);
    help.Attach(colourValue, QStringLiteral("Select CTO respectively siTO respectively TOL. "));
    help.Attach(intensityValue, QStringLiteral("Select ITO respectively MTO. "));
    help.Attach(close, QStringLiteral("Close PANEL and return to MAIN PANEL. "));
    for (measure::NumberDisplay* d : {red, green, blue})
        help.Attach(d,
                    QStringLiteral("Displays the current color intensity of RED,GREEN and BLUE. "));
}

} // namespace teach

#include "moc_mean_value_panel.cpp"
