// The state at a glance, on a line at the foot of the main window: the link (connected to what, or
// not) and a running operation (GO, or another one that holds the link). It
// adds to the specified texts and changes none of them.
#pragma once

#include <QLabel>

namespace com232 {
class Com232;
struct ComSettings;
} // namespace com232
namespace toolkit {
class BusyState;
}

namespace app {

class StateIndicator : public QLabel {
    Q_OBJECT
public:
    StateIndicator(com232::Com232& link, toolkit::BusyState& busy, QWidget* parent = nullptr);

    enum class Link { None, Connected, Fault };
    Link link() const { return link_; }

private:
    void Show();

    Link link_ = Link::None;
    QString target_;
    QString operation_;
};

} // namespace app
