// The busy state of the program: while an operation owns the link, every
// control that would start another exchange is dimmed. Controls register
// themselves once, with the rule that says when they are dimmed; nobody keeps
// lists by hand.
#pragma once

#include <QObject>
#include <QPointer>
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

private:
    struct Entry {
        QPointer<QWidget> control;
        DimRule rule;
    };
    std::vector<Entry> controls_;
    bool busy_ = false;
    bool refusing_ = false;
};

} // namespace toolkit
