// The pages of a report as they are painted: A4 portrait, lengths in
// millimetres from the top left corner of the printable area, a flow from the
// top of a page down that breaks to a new page when a block does not fit,
// and on every page a foot line with the page number out of the total.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QPagedPaintDevice;

namespace quality {

// One column of a table: its header, width (mm) and whether its cells sit
// on the right (numbers) or the left (texts).
struct TableColumn {
    QString header;
    double width = 20;
    bool right = true;
};

// One row of a table; a colour paints a swatch before the first cell's text.
struct TableRow {
    QStringList cells;
    std::optional<QColor> swatch;
    std::optional<QColor> ground; // the row's background
};

class ReportCanvas {
public:
    static constexpr double kPageWidth = 210, kPageHeight = 297, kMargin = 15;
    static constexpr double kWidth = kPageWidth - 2 * kMargin;
    static constexpr double kFootHeight = 8;

    // Paints on device (A4, no margins of its own) with the foot line's text
    // on the left; totalPages is the count the foot lines name (0: not
    // known yet, "Page n").
    ReportCanvas(QPagedPaintDevice& device, QString footText, int totalPages);
    ~ReportCanvas();

    QPainter& painter() { return painter_; }
    // Millimetres to device units, and a rectangle in millimetres to one in
    // device units.
    double Unit(double mm) const { return mm * unitsPerMm_; }
    QRectF Units(const QRectF& mm) const;
    QFont Font(double points, bool bold = false) const;
    // Height of a line of text in the font, in mm.
    double LineHeight(const QFont& font) const;

    double y() const { return y_; }
    double room() const { return kPageHeight - kMargin - kFootHeight - y_; }
    int page() const { return page_; }
    // Starts a new page unless height mm are left on this one.
    void Need(double height);
    void NewPage();
    void Skip(double mm) { y_ += mm; }

    void Title(const QString& text);
    void Heading(const QString& text);
    // Wrapped text over the whole width.
    void Paragraph(const QString& text, double points = 9);
    // Label and value pairs, the labels in a column of their own; a value
    // wraps within its column.
    void Facts(const std::vector<std::pair<QString, QString>>& facts, bool monospaceValues = false);
    // A table: its header on every page it runs over.
    void Table(const std::vector<TableColumn>& columns, const std::vector<TableRow>& rows,
               double points = 8);
    // Text in a rectangle (mm) with Qt's alignment flags.
    void Text(const QRectF& mm, const QString& text, const QFont& font, int flags,
              const QColor& colour = Qt::black);

private:
    void Foot();
    double TextHeight(const QString& text, const QFont& font, double widthMm, int flags) const;

    QPagedPaintDevice& device_;
    QPainter painter_;
    QString footText_;
    int totalPages_;
    double unitsPerMm_;
    double y_ = kMargin;
    int page_ = 1;
};

} // namespace quality
