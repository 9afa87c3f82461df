// Response handling: random byte streams from the "sensor", split at random
// points and delivered through the in-memory line while the link waits, into
// ReceiveHeader / ReceiveData and on to the GO loop's frame decoding, the
// connect handshake with the parameter read, and the exchange that skips
// frames of triggered sending. Phase limits are a few milliseconds, so a
// silent line ends an operation at once.
#include "config/parameter_transfer.h"
#include "fuzz/fuzz_input.h"
#include "link/com232.h"
#include "link/memory_transport.h"
#include "measure/frame_text.h"
#include "measure/go_loop.h"
#include "measure/measurement_frame.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <memory>

namespace {

constexpr std::chrono::milliseconds kPhaseLimit{2};
constexpr std::uint8_t kLineEvent = 0xC0;

// Answers every request with the next response of the input: a count of
// pieces, then each piece as a control byte and its bytes. The first piece
// arrives with the request, the others one event-loop pass apart. A control
// byte below 0xC0 announces control + 1 bytes; above, the piece is a line
// event instead: the error status rises (odd) or the link is lost (even).
class Responder : public QObject {
public:
    Responder(fuzz::InputStream& input, com232::MemoryTransport& line)
        : input_(input), line_(line) {
        connect(&line, &com232::MemoryTransport::written, this, [this] { Answer(); });
    }

private:
    void Answer() {
        if (input_.empty())
            return; // a silent sensor: the wait runs into its limit
        const int pieces = input_.byte() % 8 + 1;
        for (int piece = 0; piece < pieces && !input_.empty(); ++piece) {
            const std::uint8_t control = input_.byte();
            const bool event = control >= kLineEvent;
            const QByteArray bytes = event ? QByteArray() : input_.bytes(control + 1u);
            const auto deliver = [this, event, control, bytes] {
                if (!event)
                    line_.push(bytes);
                else if (control & 1)
                    line_.raiseErrorStatus(1);
                else
                    line_.loseLink(QStringLiteral("fuzz: link lost"));
            };
            if (piece == 0)
                deliver();
            else
                QTimer::singleShot(0, this, deliver);
        }
    }

    fuzz::InputStream& input_;
    com232::MemoryTransport& line_;
};

void ShowFrame(const measure::MeasurementFrame& frame) {
    measure::CurrentColour(frame);
    measure::OutputLamps(frame.color);
    measure::FrameLineChars room{};
    measure::FrameLine(frame, room);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::InputStream input(data, size);
    const std::uint8_t mode = input.byte();
    com232::SharedFlags flags;
    com232::Com232 link(flags, kPhaseLimit);
    auto owned = std::make_unique<com232::MemoryTransport>();
    com232::MemoryTransport& line = *owned;
    link.UseTransport(std::move(owned));
    {
        Responder responder(input, line);
        // Each operation ends at the first fault; the next one takes the rest.
        for (int round = 0; round < 64 && !input.empty(); ++round) {
            flags.LinkOk = true;
            switch ((mode + round) % 3) {
            case 0:
                measure::GoLoop(link, {{}, {}, ShowFrame});
                break;
            case 1: {
                config::ConfigurationModel model;
                link.afterConnect = [&link, &model, mode] {
                    config::Get(link, model,
                                mode & 8 ? config::Memory::Eeprom : config::Memory::Ram,
                                (mode >> 4) & 1, {});
                };
                link.ConnectSensor();
                link.afterConnect = nullptr;
                break;
            }
            default:
                link.ExchangeSkippingFrames(
                    link.BuildRequest(com232::Order::TriggeredSending, 0, 0));
                break;
            }
        }
        // Pieces still on their way land now, before the line goes.
        QCoreApplication::processEvents();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
