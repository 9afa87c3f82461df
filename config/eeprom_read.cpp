/*
 * Reads the EEPROM by way of RAM and then puts RAM back. Copies of both sets are taken before the
 * load, and a set that differs afterwards is rewritten through WriteCheckedOver. The flags in
 * EepromRead record how far this came, and EepromReadText words them.
 */
#include "config/eeprom_read.h"

#include <array>

namespace config {

EepromRead ReadEeprom(com232::Com232& link, int parameterSet, bool keepEepromInRam,
                      ConfigurationModel& eeprom, const WriteObserver& observer) {
    EepromRead result;
    std::array<ConfigurationModel, 2> ram;
    if (!keepEepromInRam && (!ReadSet(link, 0, ram[0]) || !ReadSet(link, 1, ram[1])))
        return result;
    if (link.Exchange(link.BuildRequest(com232::Order::LoadEeprom, 0, 0)) != 1)
        return result;
    result.loaded = true;
    CheckPlausibility(link, TransferText::EepromNotPlausible);
    if (!ReadSet(link, parameterSet, eeprom))
        return result; // RAM is left as the load made it: a rollback needs a link
    result.read = true;
    if (keepEepromInRam)
        return result;
    for (int set = 0; set < 2; ++set) {
        const ConfigurationModel& kept = ram[static_cast<std::size_t>(set)];
        ConfigurationModel loaded;
        if (set == parameterSet) {
            loaded = eeprom;
        } else if (!ReadSet(link, set, loaded)) {
            return result;
        }
        // A set the load did not change needs no write; if neither changed, ramRestored still
        // becomes true.
        if (loaded == kept)
            continue;
        const CheckedWrite write =
            WriteCheckedOver(link, loaded, kept, {Memory::Ram, set, true, true}, observer);
        // The first failure ends the loop: if set 0 fails, set 1 is not tried.
        if (!write.outcome.succeeded()) {
            result.failedRestore = write.outcome;
            return result;
        }
    }
    result.ramRestored = true;
    return result;
}

QString EepromReadText(const EepromRead& read, bool keepEepromInRam) {
    if (!read.loaded)
        return {};
    if (keepEepromInRam)
        return QStringLiteral("THE RAM NOW HOLDS THE EEPROM SET");
    if (read.ramRestored)
        return QStringLiteral("RAM KEPT: ITS SETS WERE WRITTEN BACK AND READ BACK EQUAL");
    if (read.failedRestore)
        return QStringLiteral("RAM NOT KEPT: WRITING ITS SET BACK FAILED: ") +
               WriteOutcomeText(*read.failedRestore);
    // Reached when the other set could not be read after the load, so no write back failed but the
    // restore was not finished.
    if (read.read)
        return QStringLiteral("RAM NOT KEPT: IT HOLDS THE EEPROM SET");
    return QStringLiteral("RAM MAY HOLD THE EEPROM SET: THE READ FAILED");
}

} // namespace config
