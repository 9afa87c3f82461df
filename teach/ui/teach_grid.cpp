#include "teach/ui/teach_grid.h"

#include "teach/table_attributes.h"

namespace teach {

namespace {

QStringList RowNumbers() {
    QStringList labels;
    for (int r = 0; r < TeachGrid::kRows; ++r)
        labels << QString::number(r);
    return labels;
}

} // namespace

TeachGrid::TeachGrid(QWidget* parent)
    : WordTable(RowNumbers(), {"X", "Y", "CTO", "INT", "ITO"}, 1, parent) {
    // The selection operations work on one rectangle of cells.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    for (int r = 0; r < kRows; ++r)
        PaintRowColour(r, DefaultRowColours[static_cast<std::size_t>(r)]);
}

GridRow TeachGrid::Row(int row) const {
    GridRow words{};
    for (int w = 0; w < kValueColumns; ++w)
        words[static_cast<std::size_t>(w)] = Word(row, w);
    return words;
}

void TeachGrid::SetRow(int row, const GridRow& words) {
    for (int w = 0; w < kValueColumns; ++w)
        SetWord(row, w, words[static_cast<std::size_t>(w)]);
}

std::array<QString, TeachGrid::kValueColumns> TeachGrid::ColumnLabels(int calculationMode) {
    switch (calculationMode) {
    case 1:
        return {"s", "i", "siTO", "M", "MTO"};
    case 2:
        return {"X", "Y", "INT", "TOL", ""};
    case 3:
        return {"s", "i", "M", "TOL", ""};
    default:
        return {"X", "Y", "CTO", "INT", "ITO"};
    }
}

void TeachGrid::ApplyCalculationModeLabels(int calculationMode) {
    const auto labels = ColumnLabels(calculationMode);
    for (int c = 0; c < kValueColumns; ++c)
        SetValueLabel(c, labels[static_cast<std::size_t>(c)]);
}

} // namespace teach

#include "moc_teach_grid.cpp"
