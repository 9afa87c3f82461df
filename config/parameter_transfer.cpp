/*
 * Moves a configuration between the model and the sensor over the serial link, or hands the job to
 * the file hooks when the target is a file. Sending writes the block, then the table, and for the
 * EEPROM target finally orders the store. Getting runs the other way: the EEPROM is loaded first
 * if asked for, then block and table are read. Both directions pass their data through the link's
 * one TransferWords buffer, so each step must finish before the next one fills it.
 */
#include "config/parameter_transfer.h"

namespace config {

namespace {

constexpr std::uint16_t kBlockBytes = kParameterWords * 2; // 34
constexpr std::uint16_t kTableBytes = kTeachWords * 2;     // 496
constexpr std::uint16_t kTableArgumentOffset = 2;          // table of set s: argument s + 2

// Reports a non-zero count from the last response argument; the transfer goes on.
void CheckPlausibility(com232::Com232& link, const char* text) {
    // The count belongs to the latest exchange, so this must be called before another request goes
    // out.
    const std::uint16_t count = link.responseHeader().argument;
    if (count != 0)
        link.ReportLinkError(QStringLiteral("INFO!\n") + QString::number(count) +
                             QString::fromLatin1(text));
}

int Write(com232::Com232& link, std::uint16_t argument, std::uint16_t bytes) {
    return link.Exchange(link.BuildRequest(com232::Order::WriteBlock, argument, bytes));
}

int Read(com232::Com232& link, std::uint16_t argument) {
    if (link.Exchange(link.BuildRequest(com232::Order::ReadBlock, argument, 0)) != 1)
        return -1;
    com232::CopyToTransferWords(link.buffers);
    return 1;
}

} // namespace

int Send(com232::Com232& link, ConfigurationModel& model, int memoryTarget, int parameterSet,
         const TransferHooks& hooks) {
    // Cleared before anything can fail, so an early return does not leave the request pending.
    link.flags().SendRequested = false;
    if (memoryTarget == Memory::File) {
        // A hook that is not set counts as a failure and gives -1.
        return hooks.SaveParameterFile && hooks.SaveParameterFile() ? 1 : -1;
    }
    // Must run before the block is copied out below, otherwise the sensor would get the values
    // from before the latest edits.
    if (hooks.ControlsToModel)
        hooks.ControlsToModel();
    const auto set = static_cast<std::uint16_t>(parameterSet);
    auto* words = link.buffers.TransferWords.data();

    BlockToWords(model.block, words);
    if (Write(link, set, kBlockBytes) != 1)
        return -1;
    CheckPlausibility(link, TransferText::RamNotPlausible);

    return SendTeachTable(link, model.table, memoryTarget, parameterSet);
}

int SendTeachTable(com232::Com232& link, const TeachTable& table, int memoryTarget,
                   int parameterSet) {
    const auto set = static_cast<std::uint16_t>(parameterSet);
    TableToWords(table, link.buffers.TransferWords.data());
    // The offset keeps the table apart from the block of the same set: for set 1 the block goes to
    // argument 1 and the table to argument 3.
    if (Write(link, static_cast<std::uint16_t>(set + kTableArgumentOffset), kTableBytes) != 1)
        return -1;
    CheckPlausibility(link, TransferText::RamNotPlausible);

    if (memoryTarget == Memory::Eeprom)
        link.Exchange(link.BuildRequest(com232::Order::StoreEeprom, 0, 0));
    return 1;
}

int Get(com232::Com232& link, ConfigurationModel& model, int memoryTarget, int parameterSet,
        const TransferHooks& hooks) {
    link.flags().GetRequested = false;
    if (memoryTarget == Memory::File) {
        return hooks.LoadParameterFile && hooks.LoadParameterFile() ? 1 : -1;
    }
    // The reads below address the same arguments for both targets, so the EEPROM contents have to
    // be loaded before them.
    if (memoryTarget == Memory::Eeprom) {
        if (link.Exchange(link.BuildRequest(com232::Order::LoadEeprom, 0, 0)) != 1)
            return -1;
        CheckPlausibility(link, TransferText::EepromNotPlausible);
    }
    const auto set = static_cast<std::uint16_t>(parameterSet);
    const auto* words = link.buffers.TransferWords.data();

    if (Read(link, set) != 1)
        return -1;
    // Copied out at once, because the next Read puts the table into the same buffer.
    WordsToBlock(words, model.block);

    if (Read(link, static_cast<std::uint16_t>(set + kTableArgumentOffset)) != 1)
        return -1;
    WordsToTable(words, model.table);

    if (hooks.ShowModel)
        hooks.ShowModel();
    return 1;
}

} // namespace config
