// A read-only display of a file path. A path longer than the display shows
// its start and its end with an ellipsis between them, so that neither the
// folder nor the file name is cut off; the whole path is its text and its
// tooltip.
#pragma once

#include <QLineEdit>

namespace toolkit {

class PathDisplay : public QLineEdit {
    Q_OBJECT
public:
    explicit PathDisplay(QWidget* parent = nullptr);

    // What the display shows of its text in its present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The rectangle the text is drawn in.
    QRect TextRect() const;
};

} // namespace toolkit
