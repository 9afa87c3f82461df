// The busy state of the program: while an operation owns the link, every
// control that would start another exchange is dimmed. Controls register
// themselves once, with the rule that says when they are dimmed; nobody keeps
// lists by hand.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace toolkit {

class BusyState : public QObject {
    Q_OBJECT
public:
    enum class DimRule {
        Always,      // starts an exchange: dimmed by every operation, GO included
        NotDuringGo, // only sets a request flag during GO: dimmed by the other operations
        DimOnly,     // dimmed with the others, enabled again only by its owner (after a connect)
    };

    explicit BusyState(QObject* parent = nullptr);

    void Register(QWidget* control, DimRule rule = DimRule::Always);

    // go: the operation is GO, NotDuringGo controls stay as they are. dimmed greys
    // out, 0 releases. Pending events are processed afterwards, so the
    // screen shows the new state before a long operation starts.
    void SetButtonsDimmed(bool go, bool dimmed);

    bool busy() const { return busy_; }
    // The running operation is GO: SEND, GET and the memory choice stay usable.
    bool go() const { return go_; }

    // The running operation's name for the screen ("GO", "RECORDING 12/100");
    // empty until its owner names it. Forgotten when the controls are released.
    void NameOperation(const QString& name);
    const QString& operationName() const { return operationName_; }
    // The running operation goes on as a plain GO: the controls GO leaves
    // usable are released (a teach panel's loop once the panel is closed).
    void ContinueAsGo();

    // Dims, runs the operation, releases. Refused (false, nothing run) while
    // another operation runs: a control that slipped through the dimming
    // cannot start a second exchange; refused too once the program ends.
    bool RunExclusive(const std::function<void()>& operation, bool go = false);

    // The program is ending: the operation that runs goes on to its end, but
    // RunExclusive starts no new one from now on (a GO queued behind it, say).
    void RefuseNewOperations() { refusing_ = true; }
    bool refusing() const { return refusing_; }

Q_SIGNALS:
    // The controls were released: the operation has returned.
    void released();
    // Dimmed or released; go: the operation is GO.
    void stateChanged(bool busy, bool go);
    // The running operation was named (empty: released).
    void operationNamed(const QString& name);

private:
    struct Entry {
        QPointer<QWidget> control;
        DimRule rule;
    };
    std::vector<Entry> controls_;
    bool busy_ = false;
    bool go_ = false;
    bool refusing_ = false;
    QString operationName_;
};

} // namespace toolkit
