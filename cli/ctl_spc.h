// --spc on measure and record: the live statistics of the run with the drift
// alarm. Each change of a colour's alarm is printed on stderr as it comes
// ("Drift alarm: colour 2 X, T2 beyond the control limits on 5 frames in a
// row.", "Drift alarm ended: colour 2."), with --json also as an object
// {"type":"alarm",...} among the command's objects on stdout
// (publish/alarm_message.h); with --mqtt the alarm's state goes to
// PREFIX/SENSOR/alarm as well.
#pragma once

#include "cli/ctl_context.h"
#include "session/panel_settings.h"

#include <QCommandLineParser>

namespace cli {

class CtlSession;

// --spc, --baseline N, --window N, --alarm-frames M.
void AddSpcOptions(QCommandLineParser& parser);

struct SpcChoice {
    bool ok = true; // false: a usage error, reported
    bool on = false;
    session::LiveStatisticsChoice live;
};
SpcChoice SpcFromOptions(CommandContext& context, const QCommandLineParser& parser);

// After the connect: the teach table and calculation mode of set 0 read from
// the sensor's RAM (what it evaluates its frames with) into the session's
// model, the live statistics on, and every alarm change printed. False after
// a link fault (reported).
bool StartSpc(CtlSession& session, const SpcChoice& choice);

} // namespace cli
