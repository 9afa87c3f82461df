// The session's calibration and service orders: each runs on the session's
// link, and the frames of a calibration are held as the session's frame.
#include "session/session.h"

#include "service/hardware_info.h"
#include "service/service_orders.h"

namespace session {

// Runs the order at once and passes its result on unchanged. The signal needs both a result of 1
// and no new link report: with 4 reports before and 5 after, a result of 1 brings no serviceDone.
int Session::RunService(const QString& words, const std::function<int()>& order) {
    const int reportsBefore = linkReports_;
    const int result = order();
    if (result == 1 && linkReports_ == reportsBefore)
        Q_EMIT serviceDone(words);
    return result;
}

// Fills the panels only after a read that returned 1; any other result becomes -1 and leaves them
// as they were. It emits no serviceDone itself, so the hardware export can use it as one of its
// steps.
int Session::ReadCalibrationWords() {
    service::CalibrationWords words;
    if (service::GetCalibration(link_, words) != 1)
        return -1;
    panels_->SetCalibrationFactors(words.factors);
    panels_->SetOffsets(words.offsets);
    return 1;
}

int Session::ReadCalibration() {
    return RunService(QStringLiteral("CF AND OFFSETS READ FROM SENSOR"),
                      [this] { return ReadCalibrationWords(); });
}

int Session::SendCalibrationFactors(const service::Triple& factors) {
    // The lambda may hold the factors by reference because RunService calls it before returning.
    return RunService(QStringLiteral("CF SENT TO EEPROM"), [&] {
        return service::SendCalibrationTriple(link_, service::kFactorsArgument, factors);
    });
}

int Session::SendOffsets(const service::Triple& offsets) {
    return RunService(QStringLiteral("OFFSETS SENT TO EEPROM"), [&] {
        return service::SendCalibrationTriple(link_, service::kOffsetsArgument, offsets);
    });
}

int Session::DetectOffsets() {
    // Goes to the link directly, not through RunService, so a result of 1 brings no serviceDone.
    return service::DetectOffsets(link_);
}

int Session::SelfCalibrate(service::SelfCalibrationWords& words) {
    return service::SelfCalibrate(link_, words);
}

service::CalculationEnd Session::CalculateFactors(toolkit::Dialogs& dialogs,
                                                  const service::CalculationHooks& hooks) {
    // A copy, since the caller's hooks are const and FrameTaken is replaced below.
    service::CalculationHooks held = hooks;
    held.measure.FrameTaken =
        [this, taken = hooks.measure.FrameTaken](const measure::MeasurementFrame& frame) {
            // The session holds the frame before the caller's callback runs, so that callback
            // already finds it there. The test below is needed because calling an empty
            // std::function throws.
            HoldFrame(frame);
            if (taken)
                taken(frame);
        };
    return service::CalculateFactors(link_, dialogs, held);
}

int Session::ReadCycleCounters(service::CycleCounters& counters) {
    return service::ReadCycleCounters(link_, counters);
}

service::ExportResult Session::ExportHardwareInfo(toolkit::Dialogs& dialogs) {
    service::HardwareExportHooks hooks;
    hooks.ReadParameters = [this] {
        // The read sets RAM on its copy of the target and puts it back after.
        int memoryTarget = memoryTarget_;
        const int parameterSet = panels_->parameterSet();
        service::ParameterSource source{memoryTarget, parameterSet, transferHooks_};
        return service::ReadParametersFromRam(link_, model_, source);
    };
    hooks.ReadCalibration = [this] { return ReadCalibrationWords(); };
    hooks.Contents = [this] {
        // The controls are read first, so the model copied below carries what they hold at this
        // moment.
        ControlsToModel();
        service::HardwareInfoContents contents;
        contents.factors = panels_->calibrationFactors();
        contents.offsets = panels_->offsets();
        contents.model = model_;
        return contents;
    };
    hooks.AppendStatus = [this](const QString& text) { statusLog_.Append(text); };
    return service::ExportHardwareInfo(link_, dialogs, service::ReadAccessValue(installationPath_),
                                       settings_.hardwareIniFile, hooks);
}

} // namespace session
