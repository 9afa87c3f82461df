/*
 * Builds the main window and places its parts by hand in LayOut, without Qt layouts. The
 * constructor creates the buttons, the tabs and the mark and lays them out once; AddChildPanel,
 * SetStateLine and resizeEvent run LayOut again, so positions follow the current size and the
 * parts added so far. Child panels share one rectangle to the right of the tabs, and LayOut
 * neither shows nor hides them.
 */
#include "app/ui/main_panel.h"

#include "app/ui/main_tabs.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <algorithm>

namespace app {

namespace {
constexpr int kBandHeight = 58;
constexpr int kMargin = 4;
constexpr int kMemoryRowHeight = 26;
constexpr int kStateLineHeight = 18;

QPushButton* MakeButton(const QString& text, QWidget* parent, bool checkable = false) {
    auto* button = new QPushButton(text, parent);
    button->setCheckable(checkable);
    // Tab can reach the button, but a mouse click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}
} // namespace

// The left edge grows in proportion to the window but never falls below kChildPanelLeft: at
// kDefaultWidth it is exactly that value, at twice the width twice it. Multiplying first keeps the
// integer division from losing the fraction.
int ChildPanelLeft(int windowWidth) {
    return std::max(kChildPanelLeft, windowWidth * kChildPanelLeft / kDefaultWidth);
}

MainPanel::MainPanel(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("KALVORO3-Scope V4.0"));
    // Below the design size labels would run into the value boxes.
    setMinimumSize(kDefaultWidth, kDefaultHeight);
    resize(kDefaultWidth, kDefaultHeight);

    logoBand = new QFrame(this);
    logoBand->setAutoFillBackground(true);
    logoPicture = new QLabel(this);
    logoPicture->setVisible(false);

    send = MakeButton(QStringLiteral("SEND"), this);
    get = MakeButton(QStringLiteral("GET"), this);
    go = MakeButton(QStringLiteral("GO"), this);
    stop = MakeButton(QStringLiteral("STOP"), this);
    ram = MakeButton(QStringLiteral("RAM"), this, true);
    eeprom = MakeButton(QStringLiteral("EEPROM"), this, true);
    file = MakeButton(QStringLiteral("FILE"), this, true);
    set0 = MakeButton(QStringLiteral("SET 0"), this, true);
    set1 = MakeButton(QStringLiteral("SET 1"), this, true);
    // A QButtonGroup is exclusive by default, so checking one target unchecks the others and one
    // stays checked.
    memoryGroup = new QButtonGroup(this);
    memoryGroup->addButton(ram, 1);
    memoryGroup->addButton(eeprom, 2);
    memoryGroup->addButton(file, 3);
    ram->setChecked(true);
    setGroup = new QButtonGroup(this);
    setGroup->addButton(set0, 0);
    setGroup->addButton(set1, 1);
    set0->setChecked(true);
    // The second parameter set exists only while TRIGGER is PARA.
    set0->setEnabled(false);
    set1->setEnabled(false);

    unsentMark = new QLabel(QStringLiteral("UNSENT CHANGES"), this);
    unsentMark->setAlignment(Qt::AlignCenter);
    unsentMark->setStyleSheet(QStringLiteral(
        "QLabel { background-color: #C00000; color: white; font-weight: bold; padding: 0 4px; }"));
    unsentMark->setVisible(false);

    tabs = new MainTabs(this);
    // F9 to F12 press SEND, GET, GO and STOP (a dimmed button ignores its key).
    const std::pair<Qt::Key, QPushButton*> keys[] = {
        {Qt::Key_F9, send}, {Qt::Key_F10, get}, {Qt::Key_F11, go}, {Qt::Key_F12, stop}};
    for (auto [key, button] : keys) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        // The keys also work while another window of the program is active.
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
    }
    // LayOut uses the buttons, the mark and the tabs, so it can run only after they have been
    // created.
    LayOut();
}

QWidget* MainPanel::AddTabPage(const QString& title) {
    auto* page = new QWidget(tabs);
    tabs->addTab(page, title);
    return page;
}

// setParent hides a panel that comes from another parent, so it must be shown afterwards. The
// panel has to stay alive as long as it is in childPanels_, which LayOut walks on each resize.
void MainPanel::AddChildPanel(QWidget* panel) {
    panel->setParent(this);
    childPanels_.append(panel);
    LayOut();
}

void MainPanel::SetStateLine(QWidget* line) {
    line->setParent(this);
    stateLine_ = line;
    LayOut();
}

void MainPanel::LayOut() {
    const int w = width();
    int h = height();
    if (stateLine_) {
        stateLine_->setGeometry(kMargin, h - kStateLineHeight, w - 2 * kMargin, kStateLineHeight);
        // The usable height shrinks by 18 - 2 = 16: with a height of 600 the line starts at 582
        // and the tabs end at 580, which leaves 2 pixels between them.
        h -= kStateLineHeight - kMargin / 2;
    }
    logoBand->setGeometry(0, 0, w, kBandHeight);
    // The band stays under the buttons, the mark and the logo's texts, which overlap it.
    logoBand->lower();
    const int right = w - kMargin;
    const int commandWidth = 48;
    // Four buttons of 48 with three gaps of 2 take 198 pixels, so STOP ends exactly at right.
    int x = right - 4 * commandWidth - 3 * 2;
    const int commandsLeft = x;
    for (QPushButton* b : {send, get, go, stop}) {
        b->setGeometry(x, 6, commandWidth, 24);
        x += commandWidth + 2;
    }
    // Left of SEND in the same row, clear of the logo's title below it.
    const int markWidth = unsentMark->sizeHint().width();
    unsentMark->setGeometry(commandsLeft - 6 - markWidth, 6, markWidth, 24);
    // Memory target and parameter set sit in a row above the tab control.
    x = kMargin;
    const int rowTop = kChildPanelTop;
    for (auto [b, width] : {std::pair{ram, 52}, {eeprom, 64}, {file, 52}}) {
        b->setGeometry(x, rowTop, width, kMemoryRowHeight - 2);
        x += width + 2;
    }
    x += 10;
    for (QPushButton* b : {set0, set1}) {
        b->setGeometry(x, rowTop, 44, kMemoryRowHeight - 2);
        x += 46;
    }
    const int tabsTop = rowTop + kMemoryRowHeight;
    const int left = ChildPanelLeft(w);
    tabs->setGeometry(kMargin, tabsTop, left - 2 * kMargin, h - tabsTop - kMargin);
    for (QWidget* panel : childPanels_)
        panel->setGeometry(left, kChildPanelTop, w - left - kMargin, h - kChildPanelTop - kMargin);
}

void MainPanel::RestoreDefaultSizeCentred() {
    // Leaves a maximised or full-screen state first, so that the size and position below apply to
    // the normal window.
    showNormal();
    resize(kDefaultWidth, kDefaultHeight);
    if (const QScreen* screen =
            this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(kDefaultWidth / 2, kDefaultHeight / 2));
    }
}

void MainPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        RestoreDefaultSizeCentred();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void MainPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The layout comes before the signal, so directly connected slots see the new geometry.
    LayOut();
    Q_EMIT sizeChanged();
}

} // namespace app

#include "moc_main_panel.cpp"
