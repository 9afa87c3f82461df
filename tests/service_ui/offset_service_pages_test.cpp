// The offset page (detect, send, get) and the service page (cycle time) on a
// session; the hardware-information file of the communication page's button
// in the shell.
#include "service_pages.h"
#include "service_shell.h"

#include "service/hardware_info.h"

#include <QDir>
#include <QFile>

using servicetest::Words;

namespace {

// The script answers a calibration read with six words, the three factors first and the three
// offsets after them, so this one reply feeds two pages. The offset page takes 11, 12, 13 and the
// calibration page takes 1000, 1010, 1020.
TEST_F(ServicePagesTest, DetectShowsTheSameOffsetsInEditsAndDisplays) {
    script->Reply(com232::Order::DetectOffsets, {});
    script->Reply(com232::Order::ReadCalibration, Words({1000, 1010, 1020, 11, 12, 13}));
    Click(offset().controls().detect);
    // An entry of Orders() reads as order, argument and data length in bytes. Detection sends
    // order 100 without data, then fetches the result with a calibration read, order 102.
    EXPECT_EQ(script->Orders(), (QStringList{"100 1 0", "102 0 0"}));
    EXPECT_EQ(dialogs.popups.at(0).title, QStringLiteral("CALCULATE OFFSET"));
    EXPECT_EQ(offset().offsets(), (service::Triple{11, 12, 13}));
    EXPECT_EQ(offset().detectedOffsets(), (service::Triple{11, 12, 13}));
    EXPECT_EQ(calibration().factors(), (service::Triple{1000, 1010, 1020}));

    // An answer of 0 declines the confirmation. The order list still holds the two entries of the
    // first click, so a count of 2 means the second click sent nothing.
    dialogs.confirmAnswers = {0};
    Click(offset().controls().detect);
    EXPECT_EQ(script->Orders().size(), 2) << "declined: nothing sent";
}

// Get fills the edits and leaves the detected offsets at their initial zeros, unlike a detection,
// which sets both.
TEST_F(ServicePagesTest, GetLeavesTheDisplaysAndSendCarriesTheEdits) {
    script->Reply(com232::Order::ReadCalibration, Words({1000, 1010, 1020, 21, 22, 23}));
    Click(offset().controls().get);
    EXPECT_EQ(offset().offsets(), (service::Triple{21, 22, 23}));
    EXPECT_EQ(offset().detectedOffsets(), (service::Triple{0, 0, 0}));

    // Changing just the middle edit shows that send takes its values from the edits: 21 and 23
    // come from the read, 99 from the user.
    offset().controls().edits[1]->setValue(99);
    script->Reply(com232::Order::WriteCalibration, {});
    Click(offset().controls().send);
    // Argument 1 with 6 bytes writes three words, the offsets without the factors. No calibration
    // read follows the write.
    EXPECT_EQ(script->Orders(), (QStringList{"102 0 0", "101 1 6"}));
    EXPECT_EQ(script->LastData(com232::Order::WriteCalibration), Words({21, 99, 23}));
}

// The reply holds two 32-bit counters, low word first, so {5000, 0, 1000, 0} is A = 5000 and B =
// 1000. The cycle time is 100 * 5000 / 1000 = 500.0 and the scan frequency 1000 / 500 = 2.000.
TEST_F(ServicePagesTest, CycleTimeWithItsPrecisionAndZeroAfterAFault) {
    // A = 5000, B = 1000.
    script->Reply(com232::Order::CycleCounters, Words({5000, 0, 1000, 0}));
    const auto& c = servicePage().controls();
    Click(c.getCycleTime);
    EXPECT_EQ(script->Orders(), QStringList{"105 0 0"});
    EXPECT_EQ(c.cycleTime->text(), QStringLiteral("500.0"));
    EXPECT_EQ(c.scanFrequency->text(), QStringLiteral("2.000"));

    // With B = 0 there is no quotient to show, so both displays fall back to their zero texts.
    script->Reply(com232::Order::CycleCounters, Words({5000, 0, 0, 0})); // B = 0
    Click(c.getCycleTime);
    EXPECT_EQ(c.cycleTime->text(), QStringLiteral("0.00"));
    EXPECT_EQ(c.scanFrequency->text(), QStringLiteral("0"));

    // A good reading comes first, so that the displays hold non-zero values again. Without it the
    // zeros checked below could be left over from the B = 0 step.
    script->Reply(com232::Order::CycleCounters, Words({5000, 0, 1000, 0}));
    Click(c.getCycleTime);
    // A reply with order 0 is an error reply, and its argument carries the error code.
    script->replies[com232::Order::CycleCounters] = [](const QByteArray&) {
        return testsupport::Frame(0, com232::ErrorCode::InvalidOrder);
    };
    Click(c.getCycleTime);
    EXPECT_EQ(c.cycleTime->text(), QStringLiteral("0.00"));
    EXPECT_EQ(c.scanFrequency->text(), QStringLiteral("0"));
    // The single report belongs to the refused order; the reading with B = 0 raised none.
    EXPECT_EQ(script->reports.size(), 1);
}

// Prepares a session in which the export of the hardware file can succeed: the script answers the
// block, calibration and hardware reads, and the target directory exists while the file does not.
// A test replaces a reply or a dialog answer to make one step go differently.
class HardwareFile : public ServiceShellTest {
protected:
    void SetUp() override {
        ServiceShellTest::SetUp();
        script->replies[com232::Order::ReadBlock] = [](const QByteArray& request) {
            // Byte 2 of the request is the low byte of the argument. Arguments from 2 up ask for a
            // teach table of 496 bytes (31 rows of 8 words), lower ones for a parameter block of
            // 34 bytes (17 words).
            const bool table = static_cast<unsigned char>(request[2]) >= 2;
            QByteArray data(table ? 496 : 34, '\0');
            data[4] = 5; // word 2, AVERAGE
            return testsupport::Frame(com232::Order::ReadBlock, 0, data);
        };
        script->Reply(com232::Order::ReadCalibration, Words({512, 1024, 2048, 7, 8, 9}));
        script->Reply(com232::Order::HardwareInfo, Words({0x0001, 0xABCD}));
        shell->session().link().FirmwareVersion = "FW";
        // The tests compare the memory target after the export with the one chosen here.
        shell->commands().CBF_SelectMem(config::Memory::File);
        path = dir.filePath(QStringLiteral("export/hw.ini"));
        QDir(dir.path()).mkdir(QStringLiteral("export"));
    }
    void Press() {
        // The button is dimmed after every operation until the next connect.
        shell->page<app::CommunicationController>().view().SetLinkButtonsEnabled(true);
        Click(shell->page<app::CommunicationController>().view().hwInfoFile);
    }
    QString path;
};

// Follows a complete export: the sensor is read, the file is written and its path is remembered,
// and the memory target is File again afterwards.
TEST_F(HardwareFile, ButtonWritesTheFileFromRamAndRestoresFile) {
    dialogs.fileAnswers = {{2, path}};
    Press();
    // The order of the reads is fixed: parameter block, teach table, calibration, hardware
    // information.
    EXPECT_EQ(script->Orders(), (QStringList{"2 0 0", "2 2 0", "102 0 0", "194 19251 0"}));
    EXPECT_EQ(shell->session().memoryTarget(), config::Memory::File);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(shell->session().settings().hardwareIniFile, path);
    EXPECT_TRUE(
        StatusBox().contains(QStringLiteral("HARDWARE INI FILE HAS BEEN SAVED TO:\n") + path));
    // The calibration read of the export also reaches the calibration page.
    EXPECT_EQ(calibration().factors(), (service::Triple{512, 1024, 2048}));

    config::SettingsFile written;
    ASSERT_EQ(written.readFromFile(path), 0);
    std::string data;
    written.getStringIntoBuffer("HARDWARE INFO", "DATA", data, 2000);
    // Words are written as four hex digits. The scripted reply has just two words, so the third
    // group reads 0000.
    EXPECT_EQ(data.substr(0, 12), "0001ABCD0000");
    int word = -1;
    written.getInt("PARAMETER", "AVERAGE", word);
    EXPECT_EQ(word, 5) << "the parameters read from RAM";
    written.getInt("OFFSET", "BLUE", word);
    EXPECT_EQ(word, 9);

    // The next export starts in the directory of this one.
    dialogs.popups.clear();
    // The first press used up the one queued file answer, so this choice is cancelled. Its popup
    // text still shows the start directory, ahead of the '|'.
    Press();
    ASSERT_FALSE(dialogs.popups.empty());
    EXPECT_TRUE(dialogs.popups.back().text.startsWith(dir.filePath(QStringLiteral("export")) +
                                                      QLatin1Char('|')));
}

// No file answer is queued, which counts as a cancelled choice. The remembered path is set to a
// known value beforehand, so that an unwanted change would show.
TEST_F(HardwareFile, CancelledChoiceWritesNothing) {
    shell->session().settings().hardwareIniFile = dir.path();
    Press();
    // The four reads happen before the file is chosen, so cancelling does not save any traffic.
    EXPECT_EQ(script->Orders().size(), 4);
    EXPECT_TRUE(StatusBox().contains(QStringLiteral("ATTENTION!   NO FILE WAS SELECTED!")));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(shell->session().settings().hardwareIniFile, dir.path());
    EXPECT_EQ(shell->session().memoryTarget(), config::Memory::File);
}

TEST_F(HardwareFile, RefusedHardwareOrderLeavesNoFileAndRestoresTheTarget) {
    // Eeprom differs from the File target of SetUp, so a restore to one fixed target would fail
    // here.
    shell->commands().CBF_SelectMem(config::Memory::Eeprom);
    script->replies[com232::Order::HardwareInfo] = [](const QByteArray&) {
        return testsupport::Frame(0, com232::ErrorCode::InvalidOrder);
    };
    dialogs.fileAnswers = {{2, path}};
    Press();
    EXPECT_EQ(script->reports.size(), 1);
    EXPECT_FALSE(QFile::exists(path));
    // The queued answer is still there, so the export stopped at the refused order before asking
    // for a file.
    EXPECT_EQ(dialogs.fileAnswers.size(), 1u) << "no file dialog";
    EXPECT_EQ(shell->session().memoryTarget(), config::Memory::Eeprom);
}

} // namespace
