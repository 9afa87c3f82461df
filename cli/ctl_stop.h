// The stop of one command, asked from any thread (the main thread that saw a
// signal, a time limit, a reader that went away). What a stop does runs on
// the threads of the objects that watch it, in their next pass of events, as
// a STOP press does: that is inside the link's waits.
#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace cli {

class StopRequest;

// One watcher of a stop: the watch ends with this object (on the watching
// thread).
class StopWatcher {
public:
    StopWatcher(const StopWatcher&) = delete;
    StopWatcher& operator=(const StopWatcher&) = delete;
    ~StopWatcher();

private:
    friend class StopRequest;
    StopWatcher(StopRequest& request, QObject& receiver, std::function<void()> action, bool abandon)
        : request_(request), receiver_(&receiver), action_(std::move(action)), abandon_(abandon) {}
    void Post() const;

    StopRequest& request_;
    QObject* receiver_;
    std::function<void()> action_;
    bool abandon_;
};

class StopRequest {
public:
    // Asks the command to end: its loops finish their line or file and end.
    void Request();
    // Asks it to end at once: the link is cut, an exchange that waits ends.
    // Implies Request.
    void Abandon();
    bool requested() const { return requested_; }
    bool abandoned() const { return abandoned_; }

    // action runs on receiver's thread once Request (or Abandon) comes; at
    // once (in the next pass) when it has come already.
    [[nodiscard]] std::unique_ptr<StopWatcher> OnRequest(QObject& receiver,
                                                         std::function<void()> action);
    // action runs on receiver's thread once Abandon comes.
    [[nodiscard]] std::unique_ptr<StopWatcher> OnAbandon(QObject& receiver,
                                                         std::function<void()> action);

private:
    friend class StopWatcher;
    std::unique_ptr<StopWatcher> Watch(QObject& receiver, std::function<void()> action,
                                       bool abandon);

    std::mutex mutex_;
    std::vector<StopWatcher*> watches_;
    std::atomic<bool> requested_ = false;
    std::atomic<bool> abandoned_ = false;
};

} // namespace cli
