#include "service/ui/hardware_file.h"

#include "pages/page_context.h"
#include "service/hardware_info.h"
#include "session/session.h"
#include "toolkit/busy_state.h"
#include "toolkit/unsent_question.h"

namespace service {

void GenerateHardwareInfoFile(pages::PageContext& context) {
    session::Session& session = context.session;
    if (context.busy.busy())
        return;
    // The file takes the sensor's parameters, read into the panels.
    if (session.unsentChanges() &&
        !toolkit::ConfirmDiscardUnsentChanges(context.dialogs, toolkit::Discarding::HardwareFile))
        return;
    HardwareExportHooks hooks;
    hooks.ReadParameters = [&context, &session] {
        // The read sets RAM on its copy of the target and puts it back after.
        int memoryTarget = session.memoryTarget();
        const int parameterSet = session.parameterSet();
        ParameterSource source{memoryTarget, parameterSet, session.transferHooks()};
        return ReadParametersFromRam(context.link, context.model, source);
    };
    hooks.ReadCalibration = [&session] { return session.ReadCalibration(); };
    hooks.Contents = [&context, &session] {
        session.ControlsToModel();
        HardwareInfoContents contents;
        contents.factors = session.panels().calibrationFactors();
        contents.offsets = session.panels().offsets();
        contents.model = context.model;
        return contents;
    };
    hooks.AppendStatus = [&session](const QString& text) { session.AppendStatus(text); };
    context.busy.RunExclusive([&] {
        ExportHardwareInfo(context.link, context.dialogs,
                           ReadAccessValue(session.installationPath()),
                           session.settings().hardwareIniFile, hooks);
    });
}

} // namespace service
