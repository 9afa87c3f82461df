// The row description table of the table attributes: 31 rows (teach rows 0 to
// 30), column 0 the row's free-text description, edited in place, column 1
// the row's colour cell (only its background is used).
#pragma once

#include <QTableWidget>

#include <cstdint>

namespace teach {

class RowDescriptionTable : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int kTextColumn = 0;
    static constexpr int kColourColumn = 1;

    explicit RowDescriptionTable(QWidget* parent = nullptr);

    QString Description(int row) const;
    void SetDescription(int row, const QString& text); // silent

    std::uint32_t RowColour(int row) const;
    void PaintRowColour(int row, std::uint32_t colour);

    // Colour of the row label; 0 when none was set.
    std::uint32_t RowLabelColour(int row) const;
    void SetRowLabelColour(int row, std::uint32_t colour);

Q_SIGNALS:
    // The operator changed the description of a row.
    void descriptionEdited(int row, const QString& text);
};

} // namespace teach
