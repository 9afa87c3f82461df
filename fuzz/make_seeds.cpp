// Writes the seed corpora of the fuzz targets with the programs' own
// writers: parameter, panel-settings and table-attribute files as the
// desktop program saves them, the requests it sends, and the simulator's
// replies to them in the response target's input format.
//   kalvoro3-fuzz-seeds OUTDIR   (one folder per target below OUTDIR)
#include "config/parameter_file.h"
#include "link/frame_codec.h"
#include "session/panel_settings.h"
#include "sim/faults.h"
#include "sim/orders.h"
#include "teach/table_attributes.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Creates the folder when needed and replaces an older seed of the same name. The result of mkpath
// is not tested, because a missing folder makes open fail. A short write also counts as failure.
bool WriteSeed(const QString& folder, const QString& name, const QByteArray& bytes) {
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// A file that cannot be opened gives an empty array, the same as an empty file, so callers take
// success from the writer's own result.
QByteArray ReadBack(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Passes the length along, so a zero byte inside the text does not end it.
QByteArray ToBytes(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Fills the model with values computed from the position, so neighbouring words differ: block word
// 2 becomes 75, and word 2 of table row 3 becomes 302. Block word 0 becomes 1 rather than 0.
config::ConfigurationModel SampleModel() {
    config::ConfigurationModel model;
    for (std::size_t word = 0; word < model.block.size(); ++word)
        model.block[word] = static_cast<std::uint16_t>(word * 37 + 1);
    for (std::size_t row = 0; row < model.table.size(); ++row)
        for (std::size_t word = 0; word < model.table[row].size(); ++word)
            model.table[row][word] = static_cast<std::uint16_t>(row * 100 + word);
    return model;
}

// Puts the difficult cases for text in separate rows: quotes, a backslash and a tab in row 0,
// bytes above 0x7F in row 7, and great length in row 30. The other rows keep what RowAttributes
// starts with.
teach::RowAttributes SampleRows() {
    teach::RowAttributes rows;
    rows.descriptions[0] = QStringLiteral("white \"reference\" \\ tab\there");
    rows.descriptions[7] = QStringLiteral(u"Blau \u00fc \u20ac \u0081"); // bytes FC, 80, 81
    rows.descriptions[30] = QString(120, QLatin1Char('x'));              // longer than is read back
    rows.RowColours[3] = 0x123456;
    return rows;
}

// A request as the program sends it.
Bytes Request(std::uint8_t order, std::uint16_t argument, std::uint16_t dataLength = 0) {
    // The first 64 transfer words get 0, 3, 6 and so on up to 189, so the buffer has known
    // contents before the request is built.
    com232::LinkBuffers buffers;
    for (std::size_t word = 0; word < 64; ++word)
        buffers.TransferWords[word] = static_cast<std::uint16_t>(word * 3);
    // The count says how many bytes at the front of TxBuffer belong to the request; the rest of
    // the buffer is left out.
    const std::size_t count = com232::BuildRequest(buffers, order, argument, dataLength);
    return Bytes(buffers.TxBuffer.begin(), buffers.TxBuffer.begin() + static_cast<long>(count));
}

// The request parser's input format: a length byte (length - 1), then the bytes.
QByteArray InPieces(const Bytes& stream, std::size_t pieceSize) {
    // The piece size has to be 1 to 256: with 0 the loop would not advance, and a longer piece
    // would not fit the length byte. Twelve bytes in pieces of 5 give 4 and five bytes, 4 and five
    // bytes, then 1 and two bytes.
    QByteArray out;
    for (std::size_t at = 0; at < stream.size(); at += pieceSize) {
        const std::size_t count = std::min(pieceSize, stream.size() - at);
        out.append(static_cast<char>(count - 1));
        out.append(reinterpret_cast<const char*>(stream.data() + at),
                   static_cast<qsizetype>(count));
    }
    return out;
}

// The response target's format for one reply: a piece count, then each
// piece as control byte (length - 1) and bytes; pieces of at most 192 bytes.
QByteArray ResponsePieces(const Bytes& frame, std::size_t pieceSize) {
    // The frame must not be empty and may make at most 256 pieces, since the count is stored less
    // one in a single byte. A frame of 200 bytes with a piece size of 192 gives 1 for two pieces,
    // then 191 and 192 bytes, then 7 and 8 bytes.
    QByteArray pieces;
    int count = 0;
    for (std::size_t at = 0; at < frame.size(); at += pieceSize, ++count) {
        const std::size_t length = std::min(pieceSize, frame.size() - at);
        pieces.append(static_cast<char>(length - 1));
        pieces.append(reinterpret_cast<const char*>(frame.data() + at),
                      static_cast<qsizetype>(length));
    }
    // The count goes in front but is known only after the loop, so the pieces are collected first.
    return QByteArray(1, static_cast<char>(count - 1)) + pieces;
}

// Asks the simulator directly, without a link, and encodes its answer as the bytes of a frame.
// Request fields other than the order and the argument keep their defaults.
Bytes Reply(sim::OrderHandler& handler, std::uint8_t order, std::uint16_t argument) {
    sim::Request request;
    request.order = order;
    request.argument = argument;
    return sim::EncodeReply(handler.Handle(request).reply);
}

} // namespace

// Returns 2 for a wrong command line, 1 when a step failed and 0 otherwise. A failure does not end
// the run, so the remaining seeds are still written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kalvoro3-fuzz-seeds OUTDIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // The parameter and panel writers save to a path, so their files are written here first and
    // then read back as bytes. Both files are overwritten on each pass of their loops.
    const QString scratch = out + QStringLiteral("/.scratch");
    QDir().mkpath(scratch);
    bool ok = true;

    // Parameter files: defaults and a model with every word set.
    const QString parameterPath = scratch + QStringLiteral("/Parameter.ini");
    for (const auto& [name, model] :
         {std::pair{QStringLiteral("default.ini"), config::ConfigurationModel{}},
          std::pair{QStringLiteral("sample.ini"), SampleModel()}}) {
        // The &= evaluates its right side even when ok is already false, unlike &&, so later seeds
        // are still attempted.
        ok &= config::SaveParameterFile(parameterPath, model);
        const QByteArray bytes = ReadBack(parameterPath);
        ok &= WriteSeed(out + QStringLiteral("/parameter_file"), name, bytes);
        // The same bytes also serve as a seed for the settings-file target. The prefix keeps names
        // apart in that shared folder, where the panel and attribute seeds would otherwise both be
        // default.cfg.
        ok &= WriteSeed(out + QStringLiteral("/settings_file"), QStringLiteral("parameter-") + name,
                        bytes);
    }

    // Panel settings: defaults, and one with every field in use.
    const QString panelPath = scratch + QStringLiteral("/PanelSettings.cfg");
    // Starts from the defaults and then replaces single fields, so a field not set below keeps its
    // default value.
    session::PanelSettings full = session::DefaultPanelSettings(QStringLiteral("/opt/kalvoro3"));
    full.PanelId = QStringLiteral("Line 4 \"east\"");
    full.recentServers = {QStringLiteral("192.168.0.50:10001"), QStringLiteral("localhost:10001")};
    full.placement = {session::kWindowMaximised, 5, 6, 1000, 700};
    full.rows = SampleRows();
    for (const auto& [name, settings] :
         {std::pair{QStringLiteral("default.cfg"),
                    session::DefaultPanelSettings(QStringLiteral("/opt/kalvoro3"))},
          std::pair{QStringLiteral("full.cfg"), full}}) {
        ok &= session::WritePanelSettings(panelPath, settings);
        const QByteArray bytes = ReadBack(panelPath);
        ok &= WriteSeed(out + QStringLiteral("/panel_settings"), name, bytes);
        ok &= WriteSeed(out + QStringLiteral("/settings_file"), QStringLiteral("panel-") + name,
                        bytes);
    }

    // Table attributes: the sections as the program writes them.
    for (const auto& [name, rows] :
         {std::pair{QStringLiteral("default.cfg"), teach::RowAttributes{}},
          std::pair{QStringLiteral("sample.cfg"), SampleRows()}}) {
        // These sections are built in memory, so no scratch file is needed.
        config::SettingsFile file;
        teach::WriteTableAttributes(file, rows);
        const QByteArray bytes = ToBytes(file.toBytes());
        ok &= WriteSeed(out + QStringLiteral("/table_attributes"), name, bytes);
        ok &= WriteSeed(out + QStringLiteral("/settings_file"),
                        QStringLiteral("attributes-") + name, bytes);
    }

    // Requests the program sends, whole and in small pieces.
    Bytes requests;
    // Joins the requests into one stream without separators, in the order listed. Only WriteBlock
    // is given a data length.
    for (const Bytes& request :
         {Request(com232::Order::Connect, 0), Request(com232::Order::Measure, 0),
          Request(com232::Order::ReadBlock, 0), Request(com232::Order::ReadBlock, 2),
          Request(com232::Order::WriteBlock, 0, 34), Request(com232::Order::TriggeredSending, 1),
          Request(com232::Order::ReadCalibration, 0), Request(com232::Order::CycleCounters, 0),
          Request(com232::Order::HardwareInfo, 0x4B33)})
        requests.insert(requests.end(), request.begin(), request.end());
    // Both seeds hold the same stream. The pieces are cut by size alone, so one may hold the end
    // of one request and the start of the next.
    ok &= WriteSeed(out + QStringLiteral("/request_parser"), QStringLiteral("requests-64"),
                    InPieces(requests, 64));
    ok &= WriteSeed(out + QStringLiteral("/request_parser"), QStringLiteral("requests-5"),
                    InPieces(requests, 5));

    // Replies of the simulator: frames for GO (mode 0), the connect with the
    // parameter read (mode 1), triggered frames ending in a plain reply (mode 2).
    sim::OrderHandler handler({"KALVORO3 V4.0 SIM", 0x4B33, 1}, sim::FactoryMemory(),
                              sim::Scenario(1, 4));
    // The first byte is the mode, and one block from ResponsePieces follows for each reply.
    QByteArray go(1, '\0');
    // Frames 0 and 2 go in pieces of up to 192 bytes, frames 1 and 3 in pieces of 5. At 5 bytes a
    // piece, a frame can have at most 1280 bytes before the piece count no longer fits its byte.
    for (int frame = 0; frame < 4; ++frame)
        go += ResponsePieces(Reply(handler, com232::Order::Measure, 0), frame % 2 ? 5 : 192);
    ok &= WriteSeed(out + QStringLiteral("/response"), QStringLiteral("go"), go);

    // The replies have to stay in this order: the connect, then block 0, then block 2. The last
    // one uses pieces of 100 for a different split.
    QByteArray connect(1, '\1');
    connect += ResponsePieces(Reply(handler, com232::Order::Connect, 0), 192);
    connect += ResponsePieces(Reply(handler, com232::Order::ReadBlock, 0), 192);
    connect += ResponsePieces(Reply(handler, com232::Order::ReadBlock, 2), 100);
    ok &= WriteSeed(out + QStringLiteral("/response"), QStringLiteral("connect"), connect);

    // Unlike the GO seed, the frames are joined before they are cut, so there is one piece count
    // for the whole run and a piece can cross from one frame into the next.
    Bytes triggered;
    for (int frame = 0; frame < 3; ++frame) {
        const Bytes bytes = Reply(handler, com232::Order::Measure, 0);
        triggered.insert(triggered.end(), bytes.begin(), bytes.end());
    }
    // Argument 0 here, against 1 in the request seeds; its reply has to come last, after the three
    // measurement frames.
    const Bytes stop = Reply(handler, com232::Order::TriggeredSending, 0);
    triggered.insert(triggered.end(), stop.begin(), stop.end());
    ok &= WriteSeed(out + QStringLiteral("/response"), QStringLiteral("triggered"),
                    QByteArray(1, '\2') + ResponsePieces(triggered, 40));

    // Runs after failures too, so the scratch folder does not stay behind among the seed folders.
    QDir(scratch).removeRecursively();
    if (!ok)
        std::fprintf(stderr, "kalvoro3-fuzz-seeds: a seed could not be written\n");
    return ok ? 0 : 1;
}
