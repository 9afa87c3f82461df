// The teach grid: 31 rows (teach vectors 0 to 30), five value columns with
// words 0 to 4 of each vector, and the colour column with the row colour. The
// teach page shows the panels' configuration in it and labels its columns
// for the calculation mode (config::TeachColumnLabels).
#pragma once

#include "config/teach_table_view.h"
#include "teach/teach_row.h"
#include "toolkit/word_table.h"

#include <array>
#include <cstdint>
#include <optional>

namespace teach {

class TeachGrid : public toolkit::WordTable {
    Q_OBJECT
public:
    static constexpr int kRows = 31;
    static constexpr int kValueColumns = config::kTeachGridWords;
    static constexpr int kColourColumnWidth = 14;

    explicit TeachGrid(QWidget* parent = nullptr);

    // Word w (0 to 4) of row r; the grid's column w + 1.
    std::uint16_t Word(int row, int word) const { return Value(row, word); }
    void SetWord(int row, int word, std::uint16_t value) { SetValue(row, word, value); }
    // A row is parsed from its cells once and kept until any cell of the
    // grid changes.
    GridRow Row(int row) const;
    void SetRow(int row, const GridRow& words);

private:
    mutable std::array<std::optional<GridRow>, kRows> parsedRows_;
};

} // namespace teach
