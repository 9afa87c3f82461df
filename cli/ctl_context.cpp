/*
 * Carries the output of one command: results go to out_, messages to err_, each a StreamChannel
 * that buffers bytes and stops for good at its first failed write. Alongside, report_ records the
 * first line of text, the last JSON document and the messages. In JSON mode PrintErr holds its
 * text back in errorText_, and FinishOutput writes it as one object with the exit code.
 * FinishOutput must therefore come last: it flushes, settles the exit code and empties that store.
 */
#include "cli/ctl_context.h"

#include "cli/ctl_stream_write.h"
#include "publish/json_schema.h"

#include <QJsonDocument>

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace cli {

namespace {

// The first line of text that is not blank, or an empty string.
QString FirstLine(const QString& text) {
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            return line;
    }
    return {};
}

// Searches from the end, because a message usually closes with a newline and the last piece of the
// split is then empty: "A\nB\n" gives "B".
QString LastLine(const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        if (!line->trimmed().isEmpty())
            return line->trimmed();
    }
    return {};
}

} // namespace

namespace {
// Bytes a channel keeps before it writes them even unflushed.
constexpr qsizetype kChannelBuffer = 64 * 1024;
} // namespace

StreamChannel::~StreamChannel() {
    FlushPending();
}

// Written may mean only buffered: bytes wait until a flush or until 64 KiB are pending. Once a
// write has failed or the reader has gone, later calls return that state and write nothing.
WriteResult StreamChannel::Write(QByteArrayView bytes, bool flush) {
    if (state_ != WriteResult::Written)
        return state_;
    pending_.append(bytes);
    if (!flush && pending_.size() < kChannelBuffer)
        return WriteResult::Written;
    state_ = WriteToStream(stream_, pending_, failure_);
    pending_.clear();
    return state_;
}

bool StreamChannel::readerGone() const {
    return state_ == WriteResult::ReaderGone || StreamReaderGone(stream_);
}

bool StreamChannel::isTerminal() const {
#ifdef _WIN32
    return _isatty(_fileno(stream_)) != 0;
#else
    return isatty(fileno(stream_)) != 0;
#endif
}

void CommandContext::ListenForStopSignals() {
    // Without a hook listening_ stays false, so a hook set later is still called, and only once.
    if (stopSignalHook_ && !std::exchange(listening_, true))
        stopSignalHook_();
}

void CommandContext::NoteText(QByteArrayView bytes) {
    if (report_.printedText || bytes.isEmpty())
        return;
    const QString line = FirstLine(QString::fromLocal8Bit(bytes));
    if (line.isEmpty())
        return;
    report_.printedText = true;
    report_.firstLine = line;
}

// ReaderGone is not counted as a failure: a pipe closed early, as by head, leaves the exit code
// alone.
WriteResult CommandContext::NoteResult(WriteResult result) {
    if (result == WriteResult::Failed)
        outFailed_ = true;
    return result;
}

WriteResult CommandContext::Write(QByteArrayView bytes, bool flush) {
    NoteText(bytes);
    return NoteResult(out_.Write(bytes, flush));
}

bool CommandContext::WriteOut(QByteArrayView bytes) {
    return Write(bytes, true) == WriteResult::Written;
}

void CommandContext::WriteErr(QByteArrayView bytes) {
    err_.Write(bytes, true);
}

bool CommandContext::PrintJson(const QJsonObject& given) {
    QJsonObject object = given;
    object.insert(publish::kJsonSchemaKey, publish::kJsonSchema);
    report_.document = object;
    ++report_.documents;
    return NoteResult(out_.Write(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n',
                                 true)) == WriteResult::Written;
}

void CommandContext::PrintErr(const QString& text) {
    const QByteArray safe = TerminalSafe(text.toLocal8Bit());
    if (const QString last = LastLine(QString::fromLocal8Bit(safe)); !last.isEmpty()) {
        report_.lastMessage = last;
        QString& messages = report_.messages;
        if (!messages.isEmpty())
            messages += QLatin1Char(' ');
        messages += QString::fromLocal8Bit(safe).simplified();
        // Cuts from the front, so the newest messages survive.
        if (messages.size() > CommandReport::kMessagesKept)
            messages = messages.right(CommandReport::kMessagesKept);
    }
    if (json_) {
        errorText_ += QString::fromLocal8Bit(safe);
        return;
    }
    err_.Write(safe, true);
}

// Written at once, as a line of its own in JSON mode, and left out of report_ and errorText_: a
// note does not turn into a warning or error at the end.
void CommandContext::PrintNote(const QString& text) {
    const QByteArray safe = TerminalSafe(text.toLocal8Bit());
    if (!json_) {
        err_.Write(safe, true);
        return;
    }
    const QJsonObject note{{QStringLiteral("note"), QString::fromLocal8Bit(safe).trimmed()},
                           {publish::kJsonSchemaKey, publish::kJsonSchema}};
    err_.Write(QJsonDocument(note).toJson(QJsonDocument::Compact) + '\n', true);
}

// Speaks once per context. In JSON mode its text lands in errorText_, which is why FinishOutput
// calls it before taking that text.
void CommandContext::ReportOutputFailure(const QString& what) {
    outFailed_ = true;
    if (std::exchange(outFailTold_, true))
        return;
    const QString reason = out_.failure();
    PrintErr(what + QStringLiteral(": ") +
             (reason.isEmpty() ? QStringLiteral("write error") : reason) + QLatin1Char('\n'));
}

int CommandContext::FinishOutput(int exitCode) {
    if (NoteResult(out_.FlushPending()) == WriteResult::Failed || outFailed_) {
        ReportOutputFailure(QStringLiteral("Cannot write the output"));
        if (exitCode == 0)
            exitCode = 1;
    }
    if (!json_)
        return exitCode;
    const QString text = std::exchange(errorText_, {}).trimmed();
    if (text.isEmpty()) // nothing went wrong, or a result such as "differs" on stdout
        return exitCode;
    // Exit 1 from verify with result code 1 gives a warning, as does text with exit 0; exit 3, or
    // a failed write, makes it an error.
    const QJsonObject report{{exitCode != 0 && (exitCode != resultExitCode_ || outFailed_)
                                  ? QStringLiteral("error")
                                  : QStringLiteral("warning"),
                              text},
                             {QStringLiteral("exit"), exitCode},
                             {publish::kJsonSchemaKey, publish::kJsonSchema}};
    err_.Write(QJsonDocument(report).toJson(QJsonDocument::Compact) + '\n', true);
    return exitCode;
}

// Bytes from 0x80 up pass, so multi-byte characters stay whole; an escape byte 0x1B becomes '?'.
// The length does not change.
QByteArray TerminalSafe(QByteArray text) {
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7F)
            c = '?';
    }
    return text;
}

} // namespace cli
