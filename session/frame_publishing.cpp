#include "session/frame_publishing.h"

#include "publish/frame_message.h"
#include "publish/mqtt_publisher.h"
#include "session/session.h"

namespace session {

namespace {

constexpr int kCountsShownMs = 250;

bool SameBroker(const publish::MqttSettings& a, const publish::MqttSettings& b) {
    return a.host == b.host && a.port == b.port && a.topicPrefix == b.topicPrefix &&
           a.sensor == b.sensor;
}

} // namespace

FramePublishing::FramePublishing(Session& session) : session_(session) {
    connect(&session, &Session::frameTaken, this, &FramePublishing::FrameTaken);
    connect(&session.link(), &com232::Com232::linkErrorReported, this,
            [this](const QString& message) {
                if (publisher_)
                    publisher_->PublishFault(message);
            });
    countsTimer_.setSingleShot(true);
    countsTimer_.setInterval(kCountsShownMs);
    connect(&countsTimer_, &QTimer::timeout, this, [this] {
        if (notPublished() != notPublishedShown_) {
            notPublishedShown_ = notPublished();
            Q_EMIT stateChanged();
        }
    });
}

FramePublishing::~FramePublishing() {
    Drop();
}

publish::MqttSettings FramePublishing::Settings() const {
    publish::MqttSettings settings;
    settings.host = choice_.host.trimmed();
    settings.port = choice_.port;
    settings.topicPrefix = choice_.topicPrefix;
    const QString id = session_.settings().PanelId.trimmed();
    if (!id.isEmpty())
        settings.sensor = id;
    return settings;
}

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
    if (!publisher_ || !SameBroker(publisher_->settings(), Settings()))
        Connect();
    else
        publisher_->RetryNow();
}

void FramePublishing::Connect() {
    Drop();
    const publish::MqttSettings settings = Settings();
    if (settings.host.isEmpty() || settings.topicPrefix.isEmpty())
        return;
    publisher_ = std::make_unique<publish::MqttPublisher>(settings);
    frames_ = std::make_unique<publish::DeferredFrames>(*publisher_);
    connect(publisher_.get(), &publish::MqttPublisher::stateChanged, this,
            &FramePublishing::stateChanged);
    publisher_->ConnectInBackground();
    Q_EMIT stateChanged();
}

void FramePublishing::Drop() {
    frames_.reset();
    // Without a clean end the broker says "offline" through the last will.
    publisher_.reset();
    notPublishedShown_ = 0;
}

void FramePublishing::FrameTaken(const measure::MeasurementFrame& frame) {
    // A replayed record file is no measurement of the sensor now.
    if (!frames_ || session_.takingReplayedFrame())
        return;
    frames_->Take(frame);
    if (!countsTimer_.isActive())
        countsTimer_.start();
}

FramePublishing::State FramePublishing::state() const {
    if (!choice_.on)
        return State::Off;
    if (choice_.host.trimmed().isEmpty())
        return State::NoHost;
    if (!publisher_)
        return State::Waiting;
    if (publisher_->connected())
        return State::Connected;
    if (publisher_->retrying())
        return publisher_->everConnected() ? State::Lost : State::Unreachable;
    return State::Connecting;
}

QString FramePublishing::brokerText() const {
    publish::MqttSettings settings;
    settings.host = choice_.host.trimmed();
    settings.port = choice_.port;
    return publish::BrokerAddressText(settings);
}

long long FramePublishing::published() const {
    return publisher_ ? publisher_->published() : 0;
}

long long FramePublishing::notPublished() const {
    return publisher_ ? publisher_->notPublished() : 0;
}

QString FramePublishing::lastFault() const {
    return publisher_ ? publisher_->lastFault() : QString();
}

} // namespace session

#include "moc_frame_publishing.cpp"
