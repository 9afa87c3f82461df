// The main panel's tab control with its tabs on the left. When the bar is
// shorter than the tabs' natural lengths (at the design size once OFFSET is
// unlocked), the tabs give up part of the room around their texts, never
// the texts, so that every tab stays in the bar instead of behind scroll
// arrows.
#pragma once

#include <QProxyStyle>
#include <QTabBar>
#include <QTabWidget>

namespace app {

// The application's style with the room around a tab's text set by the bar.
class TabSpacingStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    // -1: the style's own.
    int tabSpace = -1;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};

class FittingTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit FittingTabBar(QWidget* parent = nullptr);

    // Room kept on either end of a tab's text when the tabs are squeezed.
    static constexpr int kLeastPadding = 3;

    // Fits the tabs to the room the tab control now has.
    void Refit();

protected:
    void tabLayoutChange() override;

private:
    // The room along the bar: the tab control's height (width for tabs on
    // top or bottom).
    int AvailableLength() const;
    int Length(const QSize& size) const;

    TabSpacingStyle* style_; // owned by the bar
};

class MainTabs : public QTabWidget {
    Q_OBJECT
public:
    explicit MainTabs(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    FittingTabBar* bar_; // owned by the tab control
};

} // namespace app
