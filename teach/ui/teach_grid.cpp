#include "teach/ui/teach_grid.h"

#include <QHeaderView>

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
    : WordTable(RowNumbers(), config::TeachColumnLabels(0), 1, parent) {
    // The selection operations work on one rectangle of cells.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    // The value columns share the grid's width, so that all five and the
    // colour column are seen at the design size and the grid widens with the
    // window; the colour column keeps a narrow fixed width.
    QHeaderView* header = horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setSectionResizeMode(ColourColumn(), QHeaderView::Fixed);
    header->resizeSection(ColourColumn(), kColourColumnWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int r = 0; r < kRows; ++r)
        PaintRowColour(r, config::DefaultRowColours[static_cast<std::size_t>(r)]);
    const auto forget = [this] { parsedRows_.fill(std::nullopt); };
    connect(model(), &QAbstractItemModel::dataChanged, this, forget);
    connect(model(), &QAbstractItemModel::modelReset, this, forget);
    connect(model(), &QAbstractItemModel::layoutChanged, this, forget);
}

GridRow TeachGrid::Row(int row) const {
    const auto parse = [this, row] {
        GridRow words{};
        for (int w = 0; w < kValueColumns; ++w)
            words[static_cast<std::size_t>(w)] = Word(row, w);
        return words;
    };
    // A row outside the grid has no slot in parsedRows_, so it is parsed without being kept.
    if (row < 0 || row >= kRows)
        return parse();
    auto& parsed = parsedRows_[static_cast<std::size_t>(row)];
    if (!parsed)
        parsed = parse();
    return *parsed;
}

void TeachGrid::SetRow(int row, const GridRow& words) {
    for (int w = 0; w < kValueColumns; ++w)
        SetWord(row, w, words[static_cast<std::size_t>(w)]);
}

} // namespace teach

#include "moc_teach_grid.cpp"
