// The state at a glance, on a line at the foot of the main window: the link
// (connected to what, or not, and after a failed connect why), the running
// operation by name (GO, a recording with its count, a teach loop, a
// calibration), while frames are published to an MQTT broker the broker's
// state, the drift alarm of the live statistics while it lasts, while the
// Modbus TCP server is on where it listens, and, for a few seconds, the word
// that a SEND, a GET or a service order worked; a SEND that failed (the stage
// it reached) and its rollback stay until the next transfer that works; a
// loop halted behind a question is shown as paused. It adds a line of its
// own; the status box and the popups keep their texts.
#pragma once

#include <QLabel>
#include <QTimer>

namespace session {
class FramePublishing;
class FrameServing;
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
    // The Modbus server's part: empty while it is off.
    static QString ServingText(const session::FrameServing& serving);

    enum class Link { None, Connected, Fault };
    Link link() const { return link_; }

    // A popup waits for the operator; while a loop runs (GoRunning), the
    // loop stands still behind it and the operation is shown as paused.
    void ShowWaitingForOperator(bool waiting);

    // How long the word of a finished transfer stays.
    static constexpr int kNoticeMs = 5000;
    // The line's words without their colours.
    QString plainText() const { return plain_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowNotice(const QString& notice);
    void ShowPublishing();
    void ShowServing();
    void Show();

    session::Session& session_;
    Link link_ = Link::None;
    QString target_;
    QString fault_;       // the plain line of a failed connect
    QString operation_;   // empty when idle
    QString notice_;      // the word of a finished transfer
    bool paused_ = false; // a loop stands still behind a popup
    QString write_;       // a SEND that failed, or its rollback: until the next transfer
    const char* writeColour_ = "#B00000";
    QString mqtt_;  // the broker's state; empty while publishing is off
    QString alarm_; // the colours in drift alarm; empty without one
    const char* mqttColour_ = "#404040";
    QString mqttFault_; // why the broker is retried: in the tooltip only
    QTimer noticeTimer_;
    session::FramePublishing& publishing_;
    QString modbus_; // the Modbus server's state; empty while it is off
    const char* modbusColour_ = "#404040";
    QString modbusFault_; // why it does not listen: in the tooltip only
    session::FrameServing& serving_;
    QString plain_;
};

} // namespace app
