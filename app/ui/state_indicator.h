// The state at a glance, on a line at the foot of the main window: the link
// (connected to what, or not, and after a failed connect why), the running
// operation by name (GO, a recording with its count, a teach loop, a
// calibration), while frames are published to an MQTT broker the broker's
// state, the drift alarm of the live statistics while it lasts, and, for a
// few seconds, the word that a SEND or GET worked.
// It adds to the specified texts and changes none of them.
#pragma once

#include <QLabel>
#include <QTimer>

namespace session {
class FramePublishing;
class Session;
} // namespace session
namespace toolkit {
class BusyState;
}

namespace app {

class StateIndicator : public QLabel {
    Q_OBJECT
public:
    StateIndicator(session::Session& session, toolkit::BusyState& busy, QWidget* parent = nullptr);

    // The broker's part of the line: empty while publishing is off.
    static QString PublishingText(const session::FramePublishing& publishing);

    enum class Link { None, Connected, Fault };
    Link link() const { return link_; }

    // How long the word of a finished transfer stays.
    static constexpr int kNoticeMs = 5000;
    // The line's words without their colours.
    QString plainText() const { return plain_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowNotice(const QString& notice);
    void ShowPublishing();
    void Show();

    Link link_ = Link::None;
    QString target_;
    QString fault_;     // the plain line of a failed connect
    QString operation_; // empty when idle
    QString notice_;    // the word of a finished transfer
    QString mqtt_;      // the broker's state; empty while publishing is off
    QString alarm_;     // the colours in drift alarm; empty without one
    const char* mqttColour_ = "#404040";
    QString mqttFault_; // why the broker is retried: in the tooltip only
    QTimer noticeTimer_;
    session::FramePublishing& publishing_;
    QString plain_;
};

} // namespace app
