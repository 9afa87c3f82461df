#include "sim/session.h"

#include "link/frame_codec.h"

#include <QCoreApplication>

#include <cmath>

namespace sim {
namespace {
// Triggered frames are skipped while this many bytes still wait to go out,
// so a slow serial line does not build up an ever longer backlog.
constexpr std::size_t kMaxTriggerBacklog = 64;
} // namespace

Session::Session(SensorContext& context, const char* name, PacedWriter::Sink write,
                 std::function<void()> close, QObject* parent)
    : QObject(parent), context_(context), name_(name), close_(std::move(close)),
      writer_(std::move(write), this) {
    triggerTimer_.setTimerType(Qt::PreciseTimer);
    const double rate = context_.triggerRateHz > 0 ? context_.triggerRateHz : 10.0;
    triggerTimer_.setInterval(std::max(1, static_cast<int>(std::lround(1000.0 / rate))));
    connect(&triggerTimer_, &QTimer::timeout, this, &Session::SendTriggeredFrame);
}

void Session::Receive(const char* bytes, qint64 count) {
    parser_.Feed(reinterpret_cast<const std::uint8_t*>(bytes), static_cast<std::size_t>(count));
    while (auto request = parser_.Next())
        Serve(*request);
}

void Session::Serve(const Request& request) {
    context_.log.Record(request, name_);
    const FaultKind fault = context_.faults.Select(request.order);

    OrderResult result;
    if (FaultSkipsOrder(fault)) {
        if (fault == FaultKind::Vanish) {
            QCoreApplication::exit(0); // the process ends, closing every line
            return;
        }
        const auto reply = ReplyOfSkippingFault(fault);
        if (!reply)
            return; // silence
        result.reply = *reply;
    } else {
        result = context_.handler.Handle(request);
    }
    // Stop first, so that no triggered frame follows the stop reply.
    if (result.after == AfterReply::StopTriggered)
        triggerTimer_.stop();

    if (auto out = BuildTransmission(result.reply, fault, context_.faults.Plan().dripMs)) {
        writer_.Enqueue(out->bytes, out->gapMs);
        if (out->closeAfter && close_)
            writer_.WhenSent(close_);
    }

    switch (result.after) {
    case AfterReply::StartTriggered:
        triggerTimer_.start();
        break;
    case AfterReply::ChangeBaud:
        if (context_.changeBaud) {
            // A stuck sensor answers but stays at its old rate.
            const int index = fault == FaultKind::BaudStuck ? context_.handler.State().baudIndex
                                                            : result.baudIndex;
            writer_.WhenSent([this, index] { context_.changeBaud(index); });
        }
        break;
    default:
        break;
    }
}

void Session::SendTriggeredFrame() {
    if (writer_.Backlog() > kMaxTriggerBacklog)
        return;
    const Reply frame{com232::Order::TriggeredSending, 0, context_.handler.MeasurementData()};
    writer_.Enqueue(EncodeReply(frame));
}

} // namespace sim

#include "moc_session.cpp"
