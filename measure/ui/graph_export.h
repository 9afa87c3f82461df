// Saving a graph: a small save button in the plot's top right corner, shown
// while the mouse is over the plot, or Ctrl+S there, asks for a file name
// through the popups interface and writes the plot as a PNG picture (captioned
// with the graph's title and the time it was taken) or, when the graph
// has a table source and the name ends in .csv, its data as CSV. Files are
// written atomically; "File has been saved!" with the path, or the failure,
// is told in a message.
//
//     AttachGraphExport(plot, dialogs, "rgb-chart", [&] { return chart.table(); });
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QCustomPlot;
class QDateTime;
class QImage;
class QToolButton;

namespace toolkit {
class Dialogs;
}

namespace measure {

// The data of a graph: column names and one row of numbers per point.
struct GraphTable {
    QStringList columns;
    std::vector<std::vector<double>> rows;
};
using GraphTableSource = std::function<GraphTable()>;

// The CSV text of a table: the column names, then one line per row; '.' as
// decimal point, ',' between fields, '\n' after every line; a NaN (no
// value) gives an empty field.
QByteArray CsvText(const GraphTable& table);

class GraphExport : public QObject {
    Q_OBJECT
public:
    // Lives as long as the plot (its child). fileStem names the file the
    // dialog proposes ("rgb-chart" gives rgb-chart.png); without a table
    // source only PNG is offered.
    GraphExport(QCustomPlot& plot, toolkit::Dialogs& dialogs, QString fileStem,
                GraphTableSource table);

    // The gesture: asks for the file and writes it. Returns the path written,
    // empty when cancelled or failed.
    QString Export();
    // What the graph shows beyond its title (a file and its time span, say),
    // asked for at each export; it follows the title in the caption.
    void SetSubject(std::function<QString()> subject) { subject_ = std::move(subject); }
    // The graph's title: the plot's own, else the file stem in capitals
    // ("int-chart" gives "INT CHART"), followed by the subject if there is one.
    QString Title() const;
    // The PNG's picture: a caption with the title and the time taken above
    // the plot, both also in the picture's "Title" and "Creation Time" texts.
    QImage Picture(const QDateTime& taken) const;
    // Write one file; false after reporting a failure through the popups.
    bool SavePng(const QString& path);
    bool SaveCsv(const QString& path);

    QToolButton* button() const { return button_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceButton();
    bool Write(const QString& path, const QByteArray& bytes);

    QCustomPlot& plot_;
    toolkit::Dialogs& dialogs_;
    QString fileStem_;
    GraphTableSource table_;
    std::function<QString()> subject_;
    QToolButton* button_;
    QString directory_; // where the last file went
    bool watchingKeys_ = false;
    bool exporting_ = false;
};

// Gives the plot its save button and Ctrl+S. The returned object is owned by
// the plot.
GraphExport& AttachGraphExport(QCustomPlot& plot, toolkit::Dialogs& dialogs,
                               const QString& fileStem, GraphTableSource table = {});

} // namespace measure
