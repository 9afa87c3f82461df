// The hardware-information file: the DATA text, the file's order and pieces,
// the access value setting, the RAM read with MemoryTarget restored, and the
// export's reads, file choice and status lines (a file that cannot be
// written among them) on an in-memory line.
#include "service/hardware_info.h"

#include "config/parameter_file.h"
#include "service/service_texts.h"
#include "service_rig.h"
#include "support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

using namespace service;
using servicetest::ServiceRig;
using servicetest::Words;

namespace {

// The braces zero the whole record before the copy, so words beyond the list are 0. The copy has
// no length check: the list must not be longer than the record.
HardwareRecord RecordStartingWith(std::initializer_list<std::uint16_t> first) {
    HardwareRecord record{};
    std::copy(first.begin(), first.end(), record.begin());
    return record;
}

TEST(HardwareDataText, FourUpperCaseDigitsAWordWithoutSeparators) {
    const std::string text = HardwareDataText(RecordStartingWith({0x0001, 0xABCD, 0}));
    // 256 words at four digits each make 1024 characters, whatever the words hold.
    EXPECT_EQ(text.size(), 1024u);
    EXPECT_EQ(text.substr(0, 12), "0001ABCD0000");
    EXPECT_EQ(HardwareDataText(RecordStartingWith({0xFFFF})).substr(0, 8), "FFFF0000");
}

// Returns the tags of the first section with this name, in file order, so a comparison checks the
// order of the items as well as their presence.
std::vector<std::string> Tags(const config::SettingsFile& object, std::string_view section) {
    for (const auto& s : object.sections())
        if (s.name == section) {
            std::vector<std::string> tags;
            for (const auto& item : s.items)
                tags.push_back(item.tag);
            return tags;
        }
    // An unknown section gives an empty list, so the comparing test fails on the difference
    // instead of crashing.
    return {};
}

// The record text has 1024 characters. The thirteenth piece holds 64 of them, which leaves 960 for
// the twelve before it, or 80 each when they are equal.
TEST(HardwareInfoObject, SectionsInTheFixedOrderAndDataInThirteenPieces) {
    HardwareInfoContents contents;
    contents.firmwareVersion = "FW 1.2";
    contents.record = RecordStartingWith({0x0001, 0xABCD});
    contents.factors = {512, 1024, 2048};
    contents.offsets = {7, 8, 9};
    const config::SettingsFile object = HardwareInfoObject(contents);

    std::vector<std::string> sections;
    for (const auto& s : object.sections())
        sections.push_back(s.name);
    // Five fixed sections come first, then one for each teach vector from 0 to 30. This must be an
    // ASSERT, because the next check takes an iterator six places in and would run past the end of
    // a shorter list.
    ASSERT_EQ(sections.size(), 5u + 31u);
    EXPECT_EQ(std::vector<std::string>(sections.begin(), sections.begin() + 6),
              (std::vector<std::string>{"GENERAL INFO", "HARDWARE INFO", "CALIBRATION FACTOR",
                                        "OFFSET", "PARAMETER", "TEACH VECTOR 0"}));
    EXPECT_EQ(sections.back(), "TEACH VECTOR 30");
    EXPECT_EQ(Tags(object, "GENERAL INFO"),
              (std::vector<std::string>{"FILE TYPE:", "SCOPE VERSION:", "FIRMWARE VERSION:"}));
    EXPECT_EQ(Tags(object, "CALIBRATION FACTOR"),
              (std::vector<std::string>{"RED", "GREEN", "BLUE"}));

    const std::string bytes = object.toBytes();
    EXPECT_NE(bytes.find("FILE TYPE: = \"Hardware Initial File\"\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("FIRMWARE VERSION: = \"FW 1.2\"\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("DATA Line0001 = \"0001ABCD0000"), std::string::npos);
    EXPECT_NE(bytes.find("DATA Line0013 = \"" + std::string(64, '0') + "\"\r\n"),
              std::string::npos);
    EXPECT_EQ(bytes.find("DATA Line0014"), std::string::npos);
    EXPECT_NE(bytes.find("[OFFSET]\r\nRED = 7\r\nGREEN = 8\r\nBLUE = 9\r\n"), std::string::npos);
    std::string data;
    // The limit of 2000 leaves room for all 1024 characters, so the joined text is compared whole
    // and not cut off.
    EXPECT_EQ(object.getStringIntoBuffer("HARDWARE INFO", "DATA", data, 2000), 1);
    EXPECT_EQ(data, HardwareDataText(contents.record)) << "the pieces read back as one text";
}

TEST(AccessValue, InstallationSettingOrTheDefault) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Installation.cfg"));
    EXPECT_EQ(ReadAccessValue(path), DefaultAccessValue()) << "no file";
    // The value must fit 16 bits. A plain narrowing would turn 65536 into 0 and -1 into 65535, so
    // both rows expect the default instead. A stored 0 is a real setting and does not fall back.
    const struct {
        const char* stored;
        std::uint16_t expected;
    } cases[] = {{"1234", 1234},
                 {"0", 0},
                 {"65535", 65535},
                 {"65536", DefaultAccessValue()},
                 {"-1", DefaultAccessValue()},
                 {"abc", DefaultAccessValue()}};
    for (const auto& c : cases) {
        // The value as an installer would type it, beside the password item.
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(QByteArray("[SERVICE]\r\nPASSWORD HASH = \"x\"\r\nHARDWARE ACCESS VALUE = ") +
                  c.stored + "\r\n");
        // Closing flushes the buffered bytes; without it the read below could find an empty or
        // partial file.
        out.close();
        EXPECT_EQ(ReadAccessValue(path), c.expected) << c.stored;
    }
}

// The sensor side of the export: a parameter set, factors and offsets, and
// the hardware record for the right access value.
class Export : public ::testing::Test {
protected:
    // Scripts a sensor that answers every order of a successful export and wires the hooks to the
    // fixture's own members. The tests then remove single replies or queue dialog answers to steer
    // the run.
    Export() {
        rig.link.FirmwareVersion = "SIMULATED 4.0";
        rig.replies[com232::Order::ReadBlock] = [](const QByteArray& request) {
            // Byte 2 of a request is the low byte of its argument. Argument 1 gets the 34-byte
            // parameter block and argument 3 the teach table, 496 bytes or 31 rows of 16. The
            // differing first bytes, 22 and 11, keep the two replies apart.
            const bool table = static_cast<unsigned char>(request[2]) >= 2;
            QByteArray data(table ? 496 : 34, '\0');
            data[0] = table ? 11 : 22;
            return testsupport::Frame(com232::Order::ReadBlock, 0, data);
        };
        rig.Reply(com232::Order::ReadCalibration, Words({512, 1024, 2048, 7, 8, 9}));
        rig.Reply(com232::Order::HardwareInfo, Words({0x0001, 0xABCD}));
        hooks.ReadParameters = [this] { return ReadParametersFromRam(rig.link, model, source); };
        hooks.ReadCalibration = [this] { return GetCalibration(rig.link, calibration); };
        // The firmware version and the hardware record are left unset here; the export adds them
        // itself, as the comparison of the written file shows. The hook runs after the reads, so
        // it sees the fresh calibration words and model.
        hooks.Contents = [this] {
            HardwareInfoContents contents;
            contents.factors = calibration.factors;
            contents.offsets = calibration.offsets;
            contents.model = model;
            return contents;
        };
        hooks.AppendStatus = [this](const QString& text) { status << text; };
        // The export starts from the temporary folder, and this member is changed by the run:
        // afterwards it holds the chosen path.
        remembered = dir.path();
    }
    ExportResult Run() { return ExportHardwareInfo(rig.link, dialogs, 0x4B33, remembered, hooks); }
    QString File() const { return dir.filePath(QStringLiteral("hw.ini")); }

    // Must stay above the rig, which is built on a reference to these flags; members are
    // initialised in the order they are declared.
    com232::SharedFlags flags;
    ServiceRig rig{flags};
    testsupport::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    config::ConfigurationModel model;
    // This and the parameter set stand before the source because its initialiser uses both.
    int memoryTarget = config::Memory::File;
    const int parameterSet = 1;
    ParameterSource source{memoryTarget, parameterSet, {}};
    CalibrationWords calibration;
    HardwareExportHooks hooks;
    QString remembered;
    QStringList status;
};

// The starting target must not matter: with File or Eeprom selected the read still goes to the
// RAM, and the selection is back in place when it returns.
TEST_F(Export, ReadsFromRamAndRestoresTheMemoryTarget) {
    for (int target : {config::Memory::File, config::Memory::Eeprom}) {
        memoryTarget = target;
        // Drops the requests of the previous round, so that each round compares its own two
        // orders.
        rig.line->requests.clear();
        EXPECT_EQ(hooks.ReadParameters(), 1);
        EXPECT_EQ(rig.Orders(), (QStringList{"2 1 0", "2 3 0"})) << "RAM of set 1, no order 4";
        EXPECT_EQ(memoryTarget, target);
    }
    // An order without a table entry is met with silence, so the exchange times out and the read
    // fails. The target is still Eeprom from the last round of the loop.
    rig.replies.erase(com232::Order::ReadBlock);
    EXPECT_EQ(hooks.ReadParameters(), -1);
    EXPECT_EQ(memoryTarget, config::Memory::Eeprom) << "restored after a failed read too";
}

TEST_F(Export, WritesTheFileAndTellsWhere) {
    dialogs.fileAnswers = {{2, File()}};
    EXPECT_EQ(Run(), ExportResult::Saved);
    // The order of the reads is fixed: parameter block, teach table, calibration words, then the
    // hardware record with the access value 0x4B33, which is 19251 in decimal.
    EXPECT_EQ(rig.Orders(), (QStringList{"2 1 0", "2 3 0", "102 0 0", "194 19251 0"}));
    ASSERT_EQ(dialogs.popups.size(), 1u);
    EXPECT_EQ(dialogs.popups[0].title, QStringLiteral("HardwareInitialFile"));
    // The popup text joins the start folder, the proposed name and the filter with bars.
    EXPECT_EQ(dialogs.popups[0].text,
              dir.path() + QStringLiteral("|HardwareInitialFile.ini|*.ini"));
    EXPECT_EQ(remembered, File());
    EXPECT_EQ(status, QStringList{QStringLiteral("HARDWARE INI FILE HAS BEEN SAVED TO:\n") +
                                  File() + QStringLiteral("\n\n")});
    EXPECT_EQ(memoryTarget, config::Memory::File);

    config::SettingsFile written;
    ASSERT_EQ(written.readFromFile(File()), 0);
    HardwareInfoContents expected;
    expected.firmwareVersion = "SIMULATED 4.0";
    expected.record = RecordStartingWith({0x0001, 0xABCD});
    expected.factors = {512, 1024, 2048};
    expected.offsets = {7, 8, 9};
    expected.model = model;
    QFile file(File());
    // Opened without text mode, so the CRLF line ends reach the comparison unchanged on each
    // platform.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), HardwareInfoObject(expected).toBytes());
}

TEST_F(Export, CancelledChoiceWritesNothing) {
    // No file answer is queued, which the export sees as a cancelled choice. The question comes
    // after the reads, so four orders have gone out (the parameter read takes two) and the
    // calibration words are already updated.
    EXPECT_EQ(Run(), ExportResult::NotSelected);
    EXPECT_EQ(rig.Orders().size(), 4) << "the three reads happened";
    EXPECT_EQ(calibration.factors, (Triple{512, 1024, 2048}));
    EXPECT_EQ(status, QStringList{QStringLiteral("ATTENTION!   NO FILE WAS SELECTED!\n\n")});
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(Export, AFailedReadEndsWithoutAFile) {
    // Each round silences one order and keeps the others. A file answer is queued although it must
    // not be used: if the export went on after the fault, a popup and a file would show it.
    for (std::uint8_t silent : {com232::Order::ReadCalibration, com232::Order::HardwareInfo}) {
        auto kept = rig.replies;
        rig.replies.erase(silent);
        dialogs.fileAnswers = {{2, File()}};
        EXPECT_EQ(Run(), ExportResult::LinkFault) << int(silent);
        EXPECT_TRUE(dialogs.popups.empty());
        EXPECT_TRUE(status.isEmpty());
        EXPECT_FALSE(QFile::exists(File()));
        EXPECT_EQ(memoryTarget, config::Memory::File);
        // Puts the full table back and drops the unused answer, so the next round fails only
        // through its own order.
        rig.replies = kept;
        dialogs.fileAnswers.clear();
    }
    // One link report for each silent order.
    EXPECT_EQ(rig.reports.size(), 2);
}

// Two paths fail for different causes: a missing parent folder, whose system text is known from
// ENOENT, and a folder in the file's place, where the reason varies by system and only has to be
// non-empty.
TEST_F(Export, AFileThatCannotBeWrittenIsToldWithItsPathAndTheReason) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.ini")));
    struct Case {
        const char* name;
        QString path;
        QString reason; // empty: any reason the system gives
    } cases[] = {
        {"a folder that does not exist", dir.filePath(QStringLiteral("missing/hw.ini")),
         QString::fromLocal8Bit(std::strerror(ENOENT))},
        {"a folder where the file should be", dir.filePath(QStringLiteral("folder.ini")), {}},
    };
    for (const Case& c : cases) {
        status.clear();
        dialogs.fileAnswers = {{2, c.path}};
        EXPECT_EQ(Run(), ExportResult::WriteFailed) << c.name;
        ASSERT_EQ(status.size(), 1) << c.name;
        const QString prefix = QStringLiteral("ATTENTION!   HARDWARE INI FILE COULD NOT BE SAVED "
                                              "TO:\n") +
                               c.path + QLatin1Char('\n');
        EXPECT_TRUE(status[0].startsWith(prefix)) << status[0].toStdString();
        EXPECT_TRUE(status[0].endsWith(QStringLiteral("\n\n"))) << c.name;
        // What remains between the path line and the two closing line feeds is the reason.
        const QString reason = status[0].mid(prefix.size()).chopped(2);
        EXPECT_FALSE(reason.trimmed().isEmpty()) << c.name;
        if (!c.reason.isEmpty()) {
            EXPECT_EQ(reason, c.reason) << c.name;
        }
        // The chosen path is remembered even though the write failed.
        EXPECT_EQ(remembered, c.path) << c.name;
    }
    // The failed export must neither create the missing folder's file nor replace the existing
    // folder.
    EXPECT_FALSE(QFile::exists(cases[0].path));
    EXPECT_TRUE(QFileInfo(cases[1].path).isDir());
}

TEST_F(Export, TheFileLoadsAsAParameterFileAfterTheQuestion) {
    dialogs.fileAnswers = {{2, File()}};
    ASSERT_EQ(Run(), ExportResult::Saved);
    // Removes the export's own popup, so the count below covers the load alone.
    dialogs.popups.clear();
    config::ConfigurationModel loaded;
    // The file type text differs from that of a parameter file, so the loader asks first. Answer 1
    // goes on and must bring back the same block and teach rows; answer 0 further down declines.
    dialogs.confirmAnswers = {1};
    EXPECT_EQ(config::LoadParameterFileFrom(dialogs, File(), loaded, {}),
              config::LoadOutcome::Loaded);
    ASSERT_EQ(dialogs.popups.size(), 1u);
    EXPECT_EQ(dialogs.popups[0].text,
              QString::fromLatin1(config::ParameterFileText::NotAParameterFile));
    EXPECT_EQ(loaded.block, model.block);
    for (int row = 0; row < config::kTeachRows; ++row)
        for (int w = 0; w < 7; ++w)
            ASSERT_EQ(loaded.table[row][w], model.table[row][w]) << row << " " << w;

    dialogs.confirmAnswers = {0};
    config::ConfigurationModel declined;
    EXPECT_EQ(config::LoadParameterFileFrom(dialogs, File(), declined, {}),
              config::LoadOutcome::Declined);
}

} // namespace
