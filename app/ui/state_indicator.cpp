/*
 * Shows the program's state as one coloured line in a label. Signals of the session, the busy
 * state, the live quality, the publishing and the serving each change a few stored texts and
 * colours, and the handlers end in Show, directly or through ShowNotice. Show builds the line anew
 * from the stored members, so the order in which signals arrive matters only where a handler
 * clears another's text. Notices leave by a timer; a write failure stays until a later transfer or
 * rollback replaces it.
 */
#include "app/ui/state_indicator.h"

#include "config/parameter_model.h"
#include "link/com232.h"
#include "publish/alarm_message.h"
#include "session/frame_publishing.h"
#include "session/frame_serving.h"
#include "session/live_quality.h"
#include "session/session.h"
#include "toolkit/busy_state.h"

#include <QFileInfo>
#include <QFontMetrics>

#include <algorithm>
#include <utility>
#include <vector>

namespace app {

namespace {

QString MemoryName(int memory) {
    switch (memory) {
    case config::Memory::Eeprom:
        return QStringLiteral("EEPROM");
    case config::Memory::File:
        return QStringLiteral("FILE");
    // Any value other than EEPROM and FILE is named RAM.
    default:
        return QStringLiteral("RAM");
    }
}

// "SENT TO RAM, READ BACK EQUAL", "READ FROM EEPROM INTO RAM (SET 1)",
// "SAVED TO FILE Parameter.ini".
QString TransferWords(const session::TransferDone& done) {
    // A file differs from the sensor's memories in its verbs, in its name being added and in
    // having no read-back. A send to EEPROM with set 2 gives "SENT TO EEPROM, READ BACK EQUAL (SET
    // 2)"; set 0 adds nothing.
    const bool file = done.memory == config::Memory::File;
    QString text = done.send
                       ? (file ? QStringLiteral("SAVED TO ") : QStringLiteral("SENT TO "))
                       : (file ? QStringLiteral("LOADED FROM ") : QStringLiteral("READ FROM "));
    text += MemoryName(done.memory);
    if (file && !done.file.isEmpty())
        text += QLatin1Char(' ') + QFileInfo(done.file).fileName();
    if (done.send && !file)
        text += QStringLiteral(", READ BACK EQUAL");
    if (!done.send && done.memory == config::Memory::Eeprom)
        text += QStringLiteral(" INTO RAM");
    if (done.parameterSet != 0)
        text += QStringLiteral(" (SET %1)").arg(done.parameterSet);
    return text;
}

// The label shows rich text, so the text is escaped: a file name or fault text with < or & would
// otherwise be read as markup. Both values go into one arg call, so a %1 inside the text is not
// taken for a place to fill.
QString Coloured(const QString& text, const char* colour) {
    return QStringLiteral("<span style=\"color:%1\">%2</span>")
        .arg(QLatin1String(colour), text.toHtmlEscaped());
}

} // namespace

StateIndicator::StateIndicator(session::Session& session, toolkit::BusyState& busy, QWidget* parent)
    : QLabel(parent), session_(session), publishing_(session.publishing()),
      serving_(session.serving()) {
    setObjectName(QStringLiteral("stateIndicator"));
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextFormat(Qt::RichText);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    noticeTimer_.setObjectName(QStringLiteral("noticeTimer"));
    // The timer is a member as well as a child. It is destroyed before the base class deletes its
    // children and takes itself off their list, so it is not deleted twice.
    noticeTimer_.setParent(this);
    noticeTimer_.setSingleShot(true);
    connect(&noticeTimer_, &QTimer::timeout, this, [this] { ShowNotice({}); });

    connect(&session, &session::Session::connectionTargetShown, this,
            [this](const com232::ComSettings& s) {
                target_ =
                    s.protocol == com232::TcpIp
                        ? QStringLiteral("%1:%2").arg(s.server.trimmed(), s.portText.trimmed())
                        : com232::SerialDeviceOf(s);
                // With a target set, Link::None is shown as CONNECTING; NOT CONNECTED appears only
                // while the target is empty. The old explanation goes, as it belongs to the
                // previous attempt.
                link_ = Link::None;
                fault_.clear();
                Show();
            });
    // Enabled after the firmware handshake of a connect; dimmed after a fault.
    connect(&session, &session::Session::linkButtonsEnabled, this, [this](bool enabled) {
        // A false is ignored, since dimmed buttons do not tell why. Connected is left only by a
        // new target or a reported link error.
        if (enabled) {
            link_ = Link::Connected;
            Show();
        }
    });
    connect(&session, &session::Session::linkErrorReported, this, [this] {
        link_ = Link::Fault;
        ShowNotice({}); // whatever worked before, the last word is the fault
    });
    connect(&session, &session::Session::connectFailed, this, [this](const QString& explanation) {
        // Shown only while link_ is Fault, so this signal and linkErrorReported may come in either
        // order.
        fault_ = explanation;
        Show();
    });
    connect(&session, &session::Session::transferDone, this,
            [this](const session::TransferDone& done) {
                // A finished transfer overrides an earlier write failure. ShowNotice redraws, so
                // both changes appear together.
                write_.clear();
                ShowNotice(TransferWords(done));
            });
    connect(&session, &session::Session::serviceDone, this, &StateIndicator::ShowNotice);
    connect(&session, &session::Session::writeEnded, this,
            [this](const config::WriteOutcome& outcome) {
                if (outcome.succeeded())
                    return; // said by transferDone
                write_ = QStringLiteral("\u2718 ") + config::WriteOutcomeText(outcome);
                writeColour_ = "#B00000";
                ShowNotice({}); // the failure is the last word
            });
    connect(&session, &session::Session::rollbackEnded, this,
            [this](const config::RollbackOutcome& rollback) {
                // Takes the place of the failure text that writeEnded left, green only when the
                // rollback reports everything as before.
                write_ = config::RollbackOutcomeText(rollback);
                writeColour_ = rollback.asBefore ? "#006400" : "#B00000";
                Show();
            });

    // The operation by its name; unnamed ones are GO or just busy.
    const auto showOperation = [this, &busy] {
        // The name is asked first, so a GO loop that was given a name shows that name and not GO
        // RUNNING.
        operation_ = !busy.busy()                      ? QString()
                     : !busy.operationName().isEmpty() ? busy.operationName()
                     : busy.go()                       ? QStringLiteral("GO RUNNING")
                                                       : QStringLiteral("BUSY");
        Show();
    };
    connect(&busy, &toolkit::BusyState::stateChanged, this, showOperation);
    connect(&busy, &toolkit::BusyState::operationNamed, this, showOperation);
    connect(&publishing_, &session::FramePublishing::stateChanged, this,
            &StateIndicator::ShowPublishing);
    const session::LiveQuality& live = session.liveQuality();
    const auto showAlarm = [this, &live] {
        alarm_ = publish::ActiveAlarmsText(live.alarm(), live.axisNames());
        Show();
    };
    connect(&live, &session::LiveQuality::alarmChanged, this, showAlarm);
    connect(&live, &session::LiveQuality::restarted, this, showAlarm);
    // The signal tells only of changes, so the state at construction is read once here, and
    // likewise for the serving below.
    ShowPublishing();
    connect(&serving_, &session::FrameServing::stateChanged, this, &StateIndicator::ShowServing);
    ShowServing();
}

QString StateIndicator::ServingText(const session::FrameServing& serving) {
    using State = session::FrameServing::State;
    switch (serving.state()) {
    case State::Off:
        return {};
    case State::Listening: {
        const int clients = serving.clients();
        const QString text = QStringLiteral("MODBUS: serving %1").arg(serving.addressText());
        if (clients == 0)
            return text;
        // arg fills only the literal, not the address in front of it. Three clients give "(3
        // clients)" after the address.
        return clients == 1 ? text + QStringLiteral(" (1 client)")
                            : text + QStringLiteral(" (%1 clients)").arg(clients);
    }
    case State::Failed:
        return QStringLiteral("MODBUS: cannot listen on %1").arg(serving.addressText());
    }
    return {};
}

void StateIndicator::ShowServing() {
    modbus_ = ServingText(serving_);
    const bool failed = serving_.state() == session::FrameServing::State::Failed;
    // Off gets the green too, but its text is empty and Show leaves the part out.
    modbusColour_ = failed ? "#B00000" : "#006400";
    modbusFault_ = failed ? QStringLiteral("Modbus TCP server %1: %2")
                                .arg(serving_.addressText(), serving_.lastFault())
                          : QString();
    Show();
}

QString StateIndicator::PublishingText(const session::FramePublishing& publishing) {
    using State = session::FramePublishing::State;
    const QString broker = publishing.brokerText();
    const long long missing = publishing.notPublished();
    // Used by Unreachable and Lost only. With 12 queued and none missing it reads "retrying (12
    // queued)", with 3 missing "retrying (12 queued, 3 not published)".
    const QString retrying = missing == 0
                                 ? QStringLiteral("retrying (%1 queued)").arg(publishing.queued())
                                 : QStringLiteral("retrying (%1 queued, %2 not published)")
                                       .arg(publishing.queued())
                                       .arg(missing);
    switch (publishing.state()) {
    case State::Off:
        return {};
    case State::NoHost:
        return QStringLiteral("MQTT: no broker host");
    case State::Waiting:
        return QStringLiteral("MQTT: %1 at next GO").arg(broker);
    case State::Connecting:
        return QStringLiteral("MQTT: connecting %1\u2026").arg(broker);
    case State::Connected:
        return missing == 0 ? QStringLiteral("MQTT: connected %1").arg(broker)
                            : QStringLiteral("MQTT: connected %1 (%2 not published)")
                                  .arg(broker)
                                  .arg(missing);
    case State::Unreachable:
        // Short enough for the design size beside GO RUNNING and the link.
        return QStringLiteral("MQTT: no broker, %1").arg(retrying);
    case State::Lost:
        return QStringLiteral("MQTT: broker lost, %1").arg(retrying);
    }
    return {};
}

void StateIndicator::ShowPublishing() {
    using State = session::FramePublishing::State;
    mqtt_ = PublishingText(publishing_);
    // Cleared first, so that the tooltip gives a reason only in the two retrying states and drops
    // it once the state changes.
    mqttFault_.clear();
    switch (publishing_.state()) {
    case State::Connected:
        mqttColour_ = "#006400";
        break;
    case State::Unreachable:
    case State::Lost:
        if (!publishing_.lastFault().isEmpty())
            mqttFault_ = QStringLiteral("MQTT broker %1: %2")
                             .arg(publishing_.brokerText(), publishing_.lastFault());
        mqttColour_ = "#B00000";
        break;
    case State::NoHost:
        mqttColour_ = "#B00000";
        break;
    default:
        mqttColour_ = "#404040";
        break;
    }
    Show();
}

// Starting a running timer restarts it, so a newer notice gets its full kNoticeMs. An empty notice
// stops the timer and removes the text at once.
void StateIndicator::ShowNotice(const QString& notice) {
    notice_ = notice;
    if (notice.isEmpty())
        noticeTimer_.stop();
    else
        noticeTimer_.start(kNoticeMs);
    Show();
}

void StateIndicator::ShowWaitingForOperator(bool waiting) {
    // GoRunning is read only at this call. A question outside GO therefore shows no pause, and
    // waiting false always ends one.
    const bool paused = waiting && session_.flags().GoRunning;
    if (paused == paused_)
        return;
    paused_ = paused;
    Show();
}

// Collects the parts in a fixed order, link first and fault explanation last, then joins them.
// Empty texts are skipped, so which part comes last, and is cut when space is short, depends on
// the state.
void StateIndicator::Show() {
    QString linkText;
    const char* colour = "#404040";
    switch (link_) {
    case Link::Connected:
        linkText = QStringLiteral("\u25CF CONNECTED %1").arg(target_);
        colour = "#006400";
        break;
    case Link::Fault:
        // A failed connect's line names the target itself.
        linkText = fault_.isEmpty() ? QStringLiteral("\u25CB LINK FAULT %1").arg(target_)
                                    : QStringLiteral("\u25CB LINK FAULT");
        colour = "#B00000";
        break;
    case Link::None:
        linkText = target_.isEmpty() ? QStringLiteral("\u25CB NOT CONNECTED")
                                     : QStringLiteral("\u25CB CONNECTING %1").arg(target_);
        break;
    }
    std::vector<std::pair<QString, const char*>> parts{{linkText, colour}};
    if (!operation_.isEmpty() && paused_) {
        QString halted = operation_;
        // The ending has 8 characters. A name without it, such as "MEAN-VALUE TEACH (GO)", is kept
        // whole before PAUSED.
        if (halted.endsWith(QLatin1String(" RUNNING")))
            halted.chop(8); // "GO RUNNING" stands still: "GO PAUSED"
        parts.emplace_back(QStringLiteral("\u23F8 %1 PAUSED: A QUESTION WAITS FOR YOU").arg(halted),
                           "#A05000");
    } else if (!operation_.isEmpty())
        parts.emplace_back(QStringLiteral("\u25B6 ") + operation_, "#00308F");
    if (!alarm_.isEmpty())
        parts.emplace_back(QStringLiteral("\u26A0 ") + alarm_, "#B00000");
    if (!mqtt_.isEmpty())
        parts.emplace_back(mqtt_, mqttColour_);
    if (!modbus_.isEmpty())
        parts.emplace_back(modbus_, modbusColour_);
    if (!notice_.isEmpty())
        parts.emplace_back(QStringLiteral("\u2714 ") + notice_, "#006400");
    if (!write_.isEmpty())
        parts.emplace_back(write_, writeColour_);
    if (link_ == Link::Fault && !fault_.isEmpty())
        parts.emplace_back(fault_, "#B00000");

    // The whole line is the tooltip (with why the broker is retried); on the
    // line the last part is cut with "…" where the window is too narrow.
    const QString gap = QStringLiteral("  ");
    QStringList plain;
    QString rich;
    const QFontMetrics metrics(font());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto& [text, partColour] = parts[i];
        QString shown = text;
        // A lone link part is never cut. The last of several gets what the earlier ones leave:
        // with 800 pixels inside, 500 taken including the gap and no margin, 300 remain. A
        // negative rest counts as 0.
        if (i + 1 == parts.size() && i > 0) {
            const int room = contentsRect().width() -
                             metrics.horizontalAdvance(plain.join(gap) + gap) - 2 * margin();
            shown = metrics.elidedText(text, Qt::ElideRight, std::max(room, 0));
        }
        if (i > 0)
            rich += QStringLiteral("&nbsp;&nbsp;");
        // Escaped only after the cut, so that the cut cannot fall inside an entity such as &amp;
        // and the width is measured on the visible characters.
        rich += Coloured(shown, partColour);
        // The uncut text is kept, so the tooltip holds what the line had to drop.
        plain << text;
    }
    plain_ = plain.join(gap);
    setText(rich);
    QString tip = plain_;
    for (const QString& why : {mqttFault_, modbusFault_}) {
        if (!why.isEmpty())
            tip += QLatin1Char('\n') + why;
    }
    setToolTip(tip);
}

// The stored parts are enough to rebuild the line, so a wider window brings back text that was cut
// before.
void StateIndicator::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Show(); // the last part is cut to the new width
}

} // namespace app

#include "moc_state_indicator.cpp"
