/*
 * Carries frames, link faults and alarm states from the session's signals to an MQTT publisher
 * that lives either on this object's thread or on one of its own. OnPublisherThread and
 * PostToPublisher hide that difference: with worker_ set, work goes through the worker's event
 * queue, else it runs in place. Connect and PublishTo both drop the old publisher before
 * MakePublisher builds a new one. Frames pass through frames_, which is flushed before a fault or
 * an end of loop is published, so the broker sees them in the order they happened.
 */
#include "session/frame_publishing.h"

#include "publish/alarm_message.h"
#include "publish/frame_message.h"
#include "publish/mqtt_publisher.h"
#include "session/live_quality.h"
#include "session/session.h"

namespace session {

namespace {

constexpr int kCountsShownMs = 250;

} // namespace

FramePublishing::FramePublishing(Session& session) : session_(session) {
    connect(&session, &Session::frameTaken, this, &FramePublishing::FrameTaken);
    connect(&session.link(), &com232::Com232::linkErrorReported, this,
            [this](const QString& message) {
                // A fault reported while there is no publisher is not kept for a later one.
                if (!publisher_)
                    return;
                // The frames before the fault go first, so the fault stays the
                // state the broker keeps.
                if (frames_)
                    frames_->Flush();
                PostToPublisher([this, message] { publisher_->PublishFault(message); });
            });
    LiveQuality& live = session.liveQuality();
    // The change itself is ignored: either signal leads to a message with the whole alarm state,
    // so a run's start also replaces the alarm of the run before.
    connect(&live, &LiveQuality::alarmChanged, this, &FramePublishing::AlarmStateChanged);
    connect(&live, &LiveQuality::restarted, this, &FramePublishing::AlarmStateChanged);
    countsTimer_.setSingleShot(true);
    countsTimer_.setInterval(kCountsShownMs);
    connect(&countsTimer_, &QTimer::timeout, this, [this] {
        // Only drops and queue length decide whether to tell. While both stay at 0, published
        // frames alone emit nothing here.
        const std::pair<long long, int> shown{notPublished(), queued()};
        if (shown != countsShown_) {
            countsShown_ = shown;
            Q_EMIT stateChanged();
        }
    });
}

// Drop comes first because it waits for the worker's event loop to destroy the publisher; after
// quit() that wait would not end. The thread must have finished before its QThread object is
// destroyed.
FramePublishing::~FramePublishing() {
    Drop();
    if (thread_) {
        thread_->quit();
        thread_->wait();
    }
}

// The caller blocks until work is done, so work may capture locals by reference. Calling this from
// the publisher's own thread would deadlock.
void FramePublishing::OnPublisherThread(const std::function<void()>& work) const {
    if (worker_)
        QMetaObject::invokeMethod(worker_.get(), work, Qt::BlockingQueuedConnection);
    else
        work();
}

// The caller goes on at once, so work must own what it captures. Posted work runs before a later
// OnPublisherThread call, since both use the same queue; that is why it still finds publisher_
// when Drop or Finish follows.
void FramePublishing::PostToPublisher(std::function<void()> work) const {
    if (worker_)
        QMetaObject::invokeMethod(worker_.get(), std::move(work));
    else
        work();
}

template <class Value, class Reader>
Value FramePublishing::Read(Reader read, Value fallback) const {
    if (!publisher_)
        return fallback;
    Value value = fallback;
    OnPublisherThread([&] { value = read(*publisher_); });
    return value;
}

publish::MqttSettings FramePublishing::Settings() const {
    // Once PublishTo has set fixed_, even with a failed connection, the operator's choice no
    // longer counts here.
    if (fixed_)
        return *fixed_;
    publish::MqttSettings settings;
    settings.host = choice_.host.trimmed();
    settings.port = choice_.port;
    settings.topicPrefix = choice_.topicPrefix;
    settings.username = choice_.username.trimmed();
    settings.passwordFile = choice_.passwordFile.trimmed();
    settings.caFile = choice_.caFile.trimmed();
    settings.certFile = choice_.certFile.trimmed();
    settings.keyFile = choice_.keyFile.trimmed();
    settings.queueLimit = choice_.queue;
    settings.haDiscovery = choice_.haDiscovery;
    const QString id = session_.settings().PanelId.trimmed();
    if (!id.isEmpty())
        settings.sensor = id;
    return settings;
}

// An unchanged choice that is on keeps its connection, while a new port alone is enough to drop it
// and connect again.
void FramePublishing::SetChoice(const PublishChoice& choice) {
    const bool same = choice == choice_;
    choice_ = choice;
    if (!choice_.on)
        Drop();
    else if (!same)
        Connect();
    Q_EMIT stateChanged();
}

void FramePublishing::RestoreChoice(const PublishChoice& choice) {
    Drop();
    choice_ = choice;
    Q_EMIT stateChanged();
}

void FramePublishing::LoopStarting() {
    if (!choice_.on)
        return;
    // The PANEL ID is not part of choice_, so its change shows up only in this comparison, as a
    // different sensor name.
    if (!publisher_ || publisher_->settings() != Settings())
        Connect();
    else
        publisher_->RetryNow();
}

void FramePublishing::LoopEnded() {
    if (!publisher_)
        return;
    if (frames_)
        frames_->Flush();
    PostToPublisher([this] { publisher_->PublishNoFrame(); });
}

// The publisher is created inside the call so that it belongs to the thread that will run it.
void FramePublishing::MakePublisher(const publish::MqttSettings& settings) {
    OnPublisherThread([this, &settings] {
        publisher_ = std::make_unique<publish::MqttPublisher>(settings);
        // Across threads these reach this object queued.
        connect(publisher_.get(), &publish::MqttPublisher::stateChanged, this,
                &FramePublishing::stateChanged);
        connect(publisher_.get(), &publish::MqttPublisher::connectionLost, this,
                &FramePublishing::brokerLost);
        connect(publisher_.get(), &publish::MqttPublisher::connectionRestored, this,
                &FramePublishing::brokerBack);
    });
    // The new publisher gets the present alarm state before it is told to connect.
    AlarmStateChanged();
    if (!worker_) {
        frames_ = std::make_unique<publish::DeferredFrames>(*publisher_);
        return;
    }
    // The batch moves into the posted work, which owns it until the publisher's thread has run it.
    // Without a worker, frames_ works on the publisher directly.
    frames_ = std::make_unique<publish::DeferredFrames>([this](publish::TakenFrames&& frames) {
        PostToPublisher(
            [this, frames = std::move(frames)] { publish::PublishFrames(*publisher_, frames); });
    });
}

void FramePublishing::AlarmStateChanged() {
    const LiveQuality& live = session_.liveQuality();
    if (!publisher_ || !live.on() || session_.takingReplayedFrame())
        return;
    // Built on this thread, where the live statistics change; only the finished bytes go across.
    QByteArray message =
        publish::AlarmMessage(live.alarm().ActiveAlarms(), live.alarm().framesInARow(),
                              publisher_->settings().sensor, QDateTime::currentDateTime());
    PostToPublisher([this, message = std::move(message)] { publisher_->PublishAlarm(message); });
}

void FramePublishing::Connect() {
    Drop();
    const publish::MqttSettings settings = Settings();
    // Stays disconnected. state() then gives NoHost for an empty host, but Waiting when only the
    // prefix is empty.
    if (settings.host.isEmpty() || settings.topicPrefix.isEmpty())
        return;
    MakePublisher(settings);
    publisher_->ConnectInBackground();
    Q_EMIT stateChanged();
}

QString FramePublishing::PublishTo(const publish::MqttSettings& settings,
                                   std::chrono::milliseconds timeout) {
    // Must come before worker_ is made: a publisher that lives on this thread has to be destroyed
    // here, and with worker_ set its reset would go to the other thread.
    Drop();
    fixed_ = std::make_unique<publish::MqttSettings>(settings);
    if (!thread_) {
        thread_ = std::make_unique<QThread>();
        thread_->setObjectName(QStringLiteral("mqtt"));
        worker_ = std::make_unique<QObject>();
        worker_->moveToThread(thread_.get());
        thread_->start();
    }
    QString reason;
    // The thread has to be running by now, because MakePublisher waits for it.
    MakePublisher(settings);
    OnPublisherThread([this, &reason, timeout] { reason = publisher_->Connect(timeout); });
    if (!reason.isEmpty())
        Drop();
    return reason;
}

void FramePublishing::Finish(std::chrono::milliseconds timeout) {
    if (!publisher_)
        return;
    frames_->Flush();
    frames_.reset();
    // Queued after every frame handed on: they all reach the publisher first.
    OnPublisherThread([this, timeout] {
        // The counts are taken after the last deliveries and before the publisher goes. Writing
        // finalCounts_ from the other thread is sound because the caller is waiting.
        publisher_->Finish(timeout);
        finalCounts_ =
            Counts{publisher_->published(), publisher_->deliveredLate(), publisher_->dropped()};
        publisher_.reset();
    });
}

// Also clears the final counts, so the next connection counts from 0.
void FramePublishing::Drop() {
    frames_.reset();
    // Without a clean end the broker says "offline" through the last will.
    if (publisher_)
        OnPublisherThread([this] { publisher_.reset(); });
    countsShown_ = {};
    finalCounts_.reset();
}

void FramePublishing::FrameTaken(const measure::MeasurementFrame& frame) {
    // A replayed record file is no measurement of the sensor now.
    if (!frames_ || session_.takingReplayedFrame())
        return;
    frames_->Take(frame, session_.frameStamp());
    // A running timer is not restarted. With a frame every 10 ms a restart would put the timeout
    // off for as long as frames come; this way the counts are checked about every 250 ms.
    if (!countsTimer_.isActive())
        countsTimer_.start();
}

FramePublishing::State FramePublishing::state() const {
    if (!fixed_ && !choice_.on)
        return State::Off;
    if (Settings().host.isEmpty())
        return State::NoHost;
    if (!publisher_)
        return State::Waiting;
    // With a worker each Read waits for the publisher's thread, and the publisher may change state
    // between two of them.
    if (Read([](const publish::MqttPublisher& p) { return p.connected(); }, false))
        return State::Connected;
    if (Read([](const publish::MqttPublisher& p) { return p.retrying(); }, false))
        return Read([](const publish::MqttPublisher& p) { return p.everConnected(); }, false)
                   ? State::Lost
                   : State::Unreachable;
    return State::Connecting;
}

QString FramePublishing::brokerText() const {
    return publish::BrokerAddressText(Settings());
}

long long FramePublishing::published() const {
    if (finalCounts_)
        return finalCounts_->published;
    return Read([](const publish::MqttPublisher& p) { return p.published(); }, 0LL);
}

long long FramePublishing::deliveredLate() const {
    if (finalCounts_)
        return finalCounts_->deliveredLate;
    return Read([](const publish::MqttPublisher& p) { return p.deliveredLate(); }, 0LL);
}

long long FramePublishing::notPublished() const {
    if (finalCounts_)
        return finalCounts_->dropped;
    return Read([](const publish::MqttPublisher& p) { return p.dropped(); }, 0LL);
}

int FramePublishing::queued() const {
    return Read([](const publish::MqttPublisher& p) { return p.queued(); }, 0);
}

QString FramePublishing::lastFault() const {
    return Read([](const publish::MqttPublisher& p) { return p.lastFault(); }, QString());
}

} // namespace session

#include "moc_frame_publishing.cpp"
