#include "app/ui/main_tabs.h"

#include <algorithm>

namespace app {

namespace {

bool Vertical(QTabBar::Shape shape) {
    switch (shape) {
    case QTabBar::RoundedWest:
    case QTabBar::RoundedEast:
    case QTabBar::TriangularWest:
    case QTabBar::TriangularEast:
        return true;
    default:
        return false;
    }
}

} // namespace

int TabSpacingStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                 const QWidget* widget) const {
    if (metric == PM_TabBarTabHSpace && tabSpace >= 0)
        return tabSpace;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

FittingTabBar::FittingTabBar(QWidget* parent) : QTabBar(parent), style_(new TabSpacingStyle) {
    style_->setParent(this);
    setStyle(style_);
    setElideMode(Qt::ElideNone);
}

int FittingTabBar::Length(const QSize& size) const {
    return Vertical(shape()) ? size.height() : size.width();
}

int FittingTabBar::AvailableLength() const {
    const QWidget* owner = parentWidget();
    return Length(owner ? owner->size() : size());
}

void FittingTabBar::Refit() {
    const int before = style_->tabSpace;
    style_->tabSpace = -1;
    int total = 0;
    int shown = 0;
    for (int i = 0; i < count(); ++i)
        if (isTabVisible(i)) {
            total += Length(tabSizeHint(i));
            ++shown;
        }
    const int excess = total - AvailableLength();
    if (excess > 0 && shown > 0) {
        // Every tab gives up the same share of the room around its text.
        const int natural = style_->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, this);
        const int share = (excess + shown - 1) / shown;
        style_->tabSpace = std::max(2 * kLeastPadding, natural - share);
    }
    if (style_->tabSpace != before)
        setElideMode(elideMode()); // the bar's own way to lay its tabs out anew
}

void FittingTabBar::tabLayoutChange() {
    QTabBar::tabLayoutChange();
    Refit(); // a tab shown or hidden; lays out again only when the room changes
}

MainTabs::MainTabs(QWidget* parent) : QTabWidget(parent), bar_(new FittingTabBar(this)) {
    setTabBar(bar_);
    setTabPosition(QTabWidget::West); // eight pages fit beside each other only this way
}

void MainTabs::resizeEvent(QResizeEvent* event) {
    QTabWidget::resizeEvent(event);
    bar_->Refit();
}

} // namespace app

#include "moc_main_tabs.cpp"
