// MAINP: the main window with the logo band, the command buttons, the main
// tab control and the place of the child panels.
#pragma once

#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

class QButtonGroup;
class QFrame;
class QLabel;

namespace app {

inline constexpr int kChildPanelTop = 63;
inline constexpr int kChildPanelLeft = 286;
inline constexpr int kDefaultWidth = 790;
inline constexpr int kDefaultHeight = 548;

// Where the child panels start: 286 at the design size; a wider window gives
// the pages on the left their share of the room.
int ChildPanelLeft(int windowWidth);

class MainPanel : public QWidget {
    Q_OBJECT
public:
    explicit MainPanel(QWidget* parent = nullptr);

    QPushButton* send;
    QPushButton* get;
    QPushButton* go;
    QPushButton* stop;
    QPushButton* ram;
    QPushButton* eeprom;
    QPushButton* file;
    QPushButton* set0;
    QPushButton* set1;
    QButtonGroup* memoryGroup;
    QButtonGroup* setGroup;
    QTabWidget* tabs;
    QFrame* logoBand;
    QLabel* logoPicture;
    // Shown while the panels hold changes that were not sent to the sensor.
    QLabel* unsentMark;

    // A new main tab page after the others.
    QWidget* AddTabPage(const QString& title);
    // Places a child panel at top 63, left 286; it fills the rest of the window.
    void AddChildPanel(QWidget* panel);
    // A line at the foot of the window, below the pages and the child panels.
    void SetStateLine(QWidget* line);

    // Size 790 x 548, centred on the screen (CBF_MAINP on a right double click).
    void RestoreDefaultSizeCentred();

Q_SIGNALS:
    void sizeChanged();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOut();
    QList<QWidget*> childPanels_;
    QWidget* stateLine_ = nullptr;
};

} // namespace app
