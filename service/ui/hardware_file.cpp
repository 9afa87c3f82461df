#include "service/ui/hardware_file.h"

#include "pages/page_context.h"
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
    context.busy.RunExclusive([&] { session.ExportHardwareInfo(context.dialogs); });
}

} // namespace service
