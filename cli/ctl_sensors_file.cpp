#include "cli/ctl_sensors_file.h"

#include "link/connection_options.h"

#include "files/regular_file.h"
#include <QCommandLineParser>
#include <QDir>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <map>

namespace cli {

namespace {

constexpr qsizetype kMaxNameLength = 64;

const QString kLineShape =
    QStringLiteral("a sensor line is NAME tcp HOST[:PORT] or NAME serial DEVICE [BAUDINDEX]");

// The command-line options of the target, checked by the same rules as the
// command line's --tcp, --serial and --baud; empty with error set when bad.
// target receives what names the sensor itself: server and port, or device.
QStringList ConnectionOptions(const QStringList& options, QString& target, QString& error) {
    QCommandLineParser parser;
    com232::AddConnectionOptions(parser);
    if (!parser.parse(QStringList{QStringLiteral("kalvoro3ctl")} + options)) {
        error = parser.errorText();
        return {};
    }
    const com232::ConnectionOptions read = com232::ReadConnectionOptions(parser);
    if (!read.settings) {
        error = read.error;
        return {};
    }
    const com232::ComSettings& settings = *read.settings;
    // One sensor, however it is named: localhost is 127.0.0.1, and a device
    // is the node its links (/dev/serial/by-id/...) lead to.
    QString host = settings.server.toLower();
    if (host == QLatin1String("localhost"))
        host = QStringLiteral("127.0.0.1");
    const QFileInfo device(settings.serialDevice);
    const QString node =
        device.exists() ? device.canonicalFilePath() : QDir::cleanPath(device.absoluteFilePath());
    target = settings.protocol == com232::TcpIp
                 ? QStringLiteral("tcp %1 %2").arg(host, settings.portText)
                 : QStringLiteral("serial ") + node;
    return options;
}

} // namespace

bool IsSensorName(const QString& name) {
    if (name.isEmpty() || name.size() > kMaxNameLength || name.startsWith(QLatin1Char('.')))
        return false;
    // Letters and digits of any script ("Ofen-ä"), as a file name and a topic
    // level may hold them everywhere; no separators, blanks or wildcards.
    for (const char32_t c : name.toUcs4()) {
        const bool allowed = QChar::isLetterOrNumber(c) || c == U'.' || c == U'_' || c == U'-';
        if (!allowed)
            return false;
    }
    return true;
}

SensorsList ParseSensorsText(const QString& text) {
    SensorsList list;
    std::map<QString, int> firstLine;       // name, case folded -> its line
    std::map<QString, int> firstTargetLine; // sensor reached -> its line
    const QStringList lines = text.split(QLatin1Char('\n'));
    static const QRegularExpression space(QStringLiteral("\\s+"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        const QString content = lines[i].section(QLatin1Char('#'), 0, 0).trimmed();
        if (content.isEmpty())
            continue;
        const QStringList words = content.split(space);
        auto fail = [&](const QString& why) {
            list.sensors.clear();
            list.error = QStringLiteral("line %1: %2").arg(QString::number(number), why);
            return list;
        };
        const QString kind = words.value(1);
        const bool tcp = kind == QLatin1String("tcp") && words.size() == 3;
        const bool serial =
            kind == QLatin1String("serial") && (words.size() == 3 || words.size() == 4);
        if (!tcp && !serial)
            return fail(kLineShape + QStringLiteral(", not \"%1\".").arg(content));
        // Composed, so that "ä" typed either way is one letter and one name.
        const QString name = words[0].normalized(QString::NormalizationForm_C);
        if (!IsSensorName(name))
            return fail(QStringLiteral("the name \"%1\" may hold only letters, digits, '.', '_' "
                                       "and '-', must not start with '.' and is at most %2 "
                                       "characters long.")
                            .arg(name, QString::number(kMaxNameLength)));
        // "LEFT" and "left" would share a file on a case-blind disk.
        const QString folded = name.toCaseFolded();
        if (const auto used = firstLine.find(folded); used != firstLine.end())
            return fail(QStringLiteral("the name \"%1\" is already used on line %2.")
                            .arg(name, QString::number(used->second)));
        QStringList options;
        if (tcp) {
            options = {QStringLiteral("--tcp"), words[2]};
        } else {
            options = {QStringLiteral("--serial"), words[2]};
            if (words.size() == 4)
                options << QStringLiteral("--baud") << words[3];
        }
        QString why;
        QString target;
        options = ConnectionOptions(options, target, why);
        if (options.isEmpty())
            return fail(why);
        // Two processes on one sensor would take the link from each other.
        if (const auto used = firstTargetLine.find(target); used != firstTargetLine.end())
            return fail(
                QStringLiteral("the sensor of \"%1\" is already named on line %2.")
                    .arg(words.mid(1).join(QLatin1Char(' ')), QString::number(used->second)));
        firstLine.emplace(folded, number);
        firstTargetLine.emplace(target, number);
        list.sensors.push_back({name, words.mid(1).join(QLatin1Char(' ')), options, number});
    }
    if (list.sensors.empty())
        list.error = QStringLiteral("names no sensor (%1).").arg(kLineShape);
    return list;
}

SensorsList ReadSensorsFile(const QString& path) {
    QFile file(path);
    // A FIFO or a device (/dev/zero) would be read forever.
    QString why = files::WhyNotReadable(path);
    if (why.isEmpty() && !file.open(QIODevice::ReadOnly))
        why = file.errorString();
    if (!why.isEmpty()) {
        SensorsList list;
        list.error = QStringLiteral("Cannot read the sensors file %1: %2.").arg(path, why);
        return list;
    }
    SensorsList list = ParseSensorsText(QString::fromLocal8Bit(file.readAll()));
    if (!list.error.isEmpty())
        list.error = QStringLiteral("Sensors file %1, %2").arg(path, list.error);
    return list;
}

} // namespace cli
