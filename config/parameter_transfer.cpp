/*
 * Moves a parameter set between the model and the sensor's RAM or EEPROM, or hands the work to the
 * file hooks when the target is the file. Writes go through WriteChecked and reads through
 * ReadSet.
 */
#include "config/parameter_transfer.h"

namespace config {

int Send(com232::Com232& link, ConfigurationModel& model, int memoryTarget, int parameterSet,
         const TransferHooks& hooks) {
    // Cleared before anything can fail, so a failed send does not leave the request pending.
    link.flags().SendRequested = false;
    if (memoryTarget == Memory::File) {
        return hooks.SaveParameterFile && hooks.SaveParameterFile() ? 1 : -1;
    }
    if (hooks.ControlsToModel)
        hooks.ControlsToModel();
    const CheckedWrite write =
        WriteChecked(link, model, {memoryTarget, parameterSet, true, true}, hooks.write);
    return write.outcome.succeeded() ? 1 : -1;
}

int SendTeachTable(com232::Com232& link, const TeachTable& table, int memoryTarget,
                   int parameterSet, const WriteObserver& observer) {
    // The block here is all zeros; the flags false, true below select the table alone and keep
    // those zeros from the sensor.
    ConfigurationModel wanted;
    wanted.table = table;
    const CheckedWrite write =
        WriteChecked(link, wanted, {memoryTarget, parameterSet, false, true}, observer);
    return write.outcome.succeeded() ? 1 : -1;
}

int Get(com232::Com232& link, ConfigurationModel& model, int memoryTarget, int parameterSet,
        const TransferHooks& hooks) {
    link.flags().GetRequested = false;
    if (memoryTarget == Memory::File) {
        return hooks.LoadParameterFile && hooks.LoadParameterFile() ? 1 : -1;
    }
    if (memoryTarget == Memory::Eeprom) {
        if (link.Exchange(link.BuildRequest(com232::Order::LoadEeprom, 0, 0)) != 1)
            return -1;
        CheckPlausibility(link, TransferText::EepromNotPlausible);
    }
    // On failure ShowModel is not run, although the model may already hold part of the new set.
    if (!ReadSet(link, parameterSet, model))
        return -1;

    if (hooks.ShowModel)
        hooks.ShowModel();
    return 1;
}

} // namespace config
