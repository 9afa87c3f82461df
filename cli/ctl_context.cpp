#include "cli/ctl_context.h"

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

QString LastLine(const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        if (!line->trimmed().isEmpty())
            return line->trimmed();
    }
    return {};
}

} // namespace

WriteResult StreamChannel::Write(QByteArrayView bytes, bool flush) {
    errno = 0;
    const auto size = static_cast<std::size_t>(bytes.size());
    bool written = size == 0 || std::fwrite(bytes.data(), 1, size, stream_) == size;
    if (written && flush)
        written = std::fflush(stream_) == 0;
    if (written && !std::ferror(stream_))
        return WriteResult::Written;
    if (errno == EPIPE)
        return WriteResult::ReaderGone;
    failure_ = QString::fromLocal8Bit(std::strerror(errno));
    return WriteResult::Failed;
}

bool StreamChannel::isTerminal() const {
#ifdef _WIN32
    return _isatty(_fileno(stream_)) != 0;
#else
    return isatty(fileno(stream_)) != 0;
#endif
}

void CommandContext::ListenForStopSignals() {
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

WriteResult CommandContext::Write(QByteArrayView bytes, bool flush) {
    NoteText(bytes);
    return out_.Write(bytes, flush);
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
    return out_.Write(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n', true) ==
           WriteResult::Written;
}

void CommandContext::PrintErr(const QString& text) {
    const QByteArray safe = TerminalSafe(text.toLocal8Bit());
    if (const QString last = LastLine(QString::fromLocal8Bit(safe)); !last.isEmpty())
        report_.lastMessage = last;
    if (json_) {
        errorText_ += QString::fromLocal8Bit(safe);
        return;
    }
    err_.Write(safe, true);
}

int CommandContext::FinishOutput(int exitCode) {
    if (!json_)
        return exitCode;
    const QString text = std::exchange(errorText_, {}).trimmed();
    if (text.isEmpty()) // nothing went wrong, or a result such as "differs" on stdout
        return exitCode;
    const QJsonObject report{
        {exitCode != 0 ? QStringLiteral("error") : QStringLiteral("warning"), text},
        {QStringLiteral("exit"), exitCode},
        {publish::kJsonSchemaKey, publish::kJsonSchema}};
    err_.Write(QJsonDocument(report).toJson(QJsonDocument::Compact) + '\n', true);
    return exitCode;
}

QByteArray TerminalSafe(QByteArray text) {
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7F)
            c = '?';
    }
    return text;
}

} // namespace cli
