/*
 * Paints a report onto a paged device as a flow of blocks from the top down. A block measures
 * itself in millimetres, asks Need for the height, paints at y_ and moves y_ on; Need ends the
 * page when the height does not fit. A page's foot line is painted as the page is left, and the
 * last one in the destructor, so the canvas must be destroyed before the output is complete.
 * Lengths stay in millimetres until just before the painter is called.
 */
#include "quality/report_canvas.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>

namespace quality {

namespace {

const QColor kRule(0x80, 0x80, 0x80);
const QColor kHeaderGround(0xE4, 0xE4, 0xE4);
constexpr double kCellPad = 1.2; // mm left and right of a cell's text

} // namespace

// The scale comes from the horizontal resolution and serves both directions: at 1200 dpi a
// millimetre is 1200 / 25.4 = 47.24 units.
ReportCanvas::ReportCanvas(QPagedPaintDevice& device, QString footText, int totalPages)
    : device_(device), painter_(&device), footText_(std::move(footText)), totalPages_(totalPages),
      unitsPerMm_(device.logicalDpiX() / 25.4) {
    painter_.setRenderHint(QPainter::Antialiasing);
}

// device_ is held by reference and must outlive the canvas, which still paints on it here.
ReportCanvas::~ReportCanvas() {
    Foot();
    painter_.end();
}

QRectF ReportCanvas::Units(const QRectF& mm) const {
    return {Unit(mm.x()), Unit(mm.y()), Unit(mm.width()), Unit(mm.height())};
}

QFont ReportCanvas::Font(double points, bool bold) const {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    // No ligatures, so that the text reads back from the page as written
    // ("file", not a ligature of f and i).
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

double ReportCanvas::LineHeight(const QFont& font) const {
    return QFontMetricsF(font, &device_).height() / unitsPerMm_;
}

// The measuring rectangle is 1e6 units high, so the width alone decides where text wraps.
double ReportCanvas::TextHeight(const QString& text, const QFont& font, double widthMm,
                                int flags) const {
    const QRectF bound =
        QFontMetricsF(font, &device_).boundingRect(QRectF(0, 0, Unit(widthMm), 1e6), flags, text);
    return bound.height() / unitsPerMm_;
}

// An empty page has 297 - 15 - 8 - 15 = 259 mm of room; a taller block gets one new page and is
// not split here.
void ReportCanvas::Need(double height) {
    if (height > room())
        NewPage();
}

// The foot comes first, while the painter still draws on the old page and page_ holds its number.
void ReportCanvas::NewPage() {
    Foot();
    device_.newPage();
    ++page_;
    y_ = kMargin;
}

void ReportCanvas::Foot() {
    const QFont font = Font(7.5);
    // The rule sits at 297 - 15 - 8 + 3 = 277 mm, 3 mm below where the flow ends; the text under
    // it fills 277.8 to 282 mm, the edge of the bottom margin.
    const double top = kPageHeight - kMargin - kFootHeight + 3;
    painter_.setPen(QPen(kRule, Unit(0.2)));
    painter_.drawLine(QPointF(Unit(kMargin), Unit(top)),
                      QPointF(Unit(kMargin + kWidth), Unit(top)));
    const QRectF line(kMargin, top + 0.8, kWidth, kFootHeight - 3.8);
    Text(line, footText_, font, Qt::AlignLeft | Qt::AlignVCenter);
    Text(line,
         totalPages_ > 0 ? QStringLiteral("Page %1 of %2").arg(page_).arg(totalPages_)
                         : QStringLiteral("Page %1").arg(page_),
         font, Qt::AlignRight | Qt::AlignVCenter);
}

// Leaves its font and colour set on the painter, so code that draws lines afterwards sets its own
// pen.
void ReportCanvas::Text(const QRectF& mm, const QString& text, const QFont& font, int flags,
                        const QColor& colour) {
    painter_.setFont(font);
    painter_.setPen(colour);
    painter_.drawText(Units(mm), flags, text);
}

void ReportCanvas::Title(const QString& text) {
    const QFont font = Font(16, true);
    const double h = LineHeight(font);
    Need(h + 4);
    Text(QRectF(kMargin, y_, kWidth, h), text, font, Qt::AlignLeft | Qt::AlignVCenter);
    y_ += h + 1;
    painter_.setPen(QPen(Qt::black, Unit(0.4)));
    painter_.drawLine(QPointF(Unit(kMargin), Unit(y_)), QPointF(Unit(kMargin + kWidth), Unit(y_)));
    y_ += 3;
}

void ReportCanvas::Heading(const QString& text) {
    const QFont font = Font(11, true);
    const double h = LineHeight(font);
    // A heading never stands alone at the foot of a page.
    Need(h + 20);
    y_ += 2;
    Text(QRectF(kMargin, y_, kWidth, h), text, font, Qt::AlignLeft | Qt::AlignVCenter);
    y_ += h + 1.5;
}

void ReportCanvas::Paragraph(const QString& text, double points) {
    const QFont font = Font(points);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    const double h = TextHeight(text, font, kWidth, flags);
    Need(h);
    Text(QRectF(kMargin, y_, kWidth, h + 1), text, font, flags);
    y_ += h + 1;
}

void ReportCanvas::Facts(const std::vector<std::pair<QString, QString>>& facts,
                         bool monospaceValues) {
    const QFont label = Font(9, true);
    QFont value = Font(9);
    if (monospaceValues) {
        value.setFamily(QStringLiteral("DejaVu Sans Mono"));
        value.setStyleHint(QFont::Monospace);
    }
    constexpr double kLabelWidth = 38;
    for (const auto& [name, text] : facts) {
        // Words wrap at their spaces; a value without one (a path, a hash)
        // anywhere.
        const int flags =
            Qt::AlignLeft | Qt::AlignTop |
            (text.contains(QLatin1Char(' ')) ? Qt::TextWordWrap : Qt::TextWrapAnywhere);
        // The value column is 180 - 38 = 142 mm wide; the taller of the two cells sets the height,
        // with the label taken as one line.
        const double h =
            std::max(LineHeight(label), TextHeight(text, value, kWidth - kLabelWidth, flags));
        Need(h);
        Text(QRectF(kMargin, y_, kLabelWidth, h), name, label, Qt::AlignLeft | Qt::AlignTop);
        Text(QRectF(kMargin + kLabelWidth, y_, kWidth - kLabelWidth, h + 1), text, value, flags);
        y_ += h + 0.8;
    }
}

// Column widths are taken as given, not fitted to the page. Headers wrap and the tallest sets the
// head's height, while body cells are one line high.
void ReportCanvas::Table(const std::vector<TableColumn>& columns, const std::vector<TableRow>& rows,
                         double points) {
    const QFont headFont = Font(points, true);
    const QFont cellFont = Font(points);
    const int headFlags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap;
    double headHeight = 0;
    for (const TableColumn& c : columns)
        headHeight =
            std::max(headHeight, TextHeight(c.header, headFont, c.width - 2 * kCellPad, headFlags));
    headHeight += 1.6;
    const double rowHeight = LineHeight(cellFont) + 1.2;

    const auto head = [&] {
        double x = kMargin;
        for (const TableColumn& c : columns) {
            const QRectF cell(x, y_, c.width, headHeight);
            painter_.fillRect(Units(cell), kHeaderGround);
            Text(cell.adjusted(kCellPad, 0, -kCellPad, 0), c.header, headFont, headFlags);
            x += c.width;
        }
        y_ += headHeight;
    };
    const auto rule = [&](double width) {
        double total = 0;
        for (const TableColumn& c : columns)
            total += c.width;
        painter_.setPen(QPen(kRule, Unit(width)));
        painter_.drawLine(QPointF(Unit(kMargin), Unit(y_)),
                          QPointF(Unit(kMargin + total), Unit(y_)));
    };
    // Keeps the head together with up to three rows, or with all of them if there are fewer.
    Need(headHeight + rowHeight * std::min<double>(3, double(rows.size())));
    head();
    for (const TableRow& row : rows) {
        // Need is not used here because the head has to be repeated after a break.
        if (rowHeight > room()) {
            NewPage();
            head();
        }
        double x = kMargin;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const TableColumn& c = columns[i];
            QRectF cell(x, y_, c.width, rowHeight);
            if (row.ground)
                painter_.fillRect(Units(cell), *row.ground);
            if (i == 0 && row.swatch) {
                const double side = rowHeight - 1.6;
                // The swatch is a square with 0.8 mm above and below it; the cell's left edge then
                // moves to its right side so that the text clears it.
                const QRectF swatch(x + kCellPad, y_ + 0.8, side, side);
                painter_.fillRect(Units(swatch), *row.swatch);
                painter_.setPen(QPen(Qt::black, Unit(0.1)));
                painter_.drawRect(Units(swatch));
                cell.setLeft(swatch.right());
            }
            // A row with fewer cells than columns leaves the rest blank, though its ground is
            // still painted.
            if (i < std::size_t(row.cells.size()))
                Text(cell.adjusted(kCellPad, 0, -kCellPad, 0), row.cells[int(i)], cellFont,
                     (c.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            x += c.width;
        }
        y_ += rowHeight;
        rule(0.1);
    }
    y_ += 1;
}

} // namespace quality
