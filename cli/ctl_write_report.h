// What kalvoro3ctl says about a checked write (config/checked_write.h): the
// stages on stderr, the outcome, the rollback and what the sensor holds
// afterwards, in text and JSON.
#pragma once

#include "cli/ctl_context.h"
#include "config/checked_write.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace cli {

// The observer of every write kalvoro3ctl makes (send, teach, the RAM sets
// an EEPROM read writes back, the rollback). Verbose: each stage passed as a
// line on stderr. A stop request of the context ends the write between two
// stages.
config::WriteObserver CtlWriteObserver(CommandContext& context, bool verbose);

// What the sensor holds after the write (and the rollback, when there was
// one): "new", "earlier" or "mix".
QString HoldsName(const config::WriteOutcome& outcome,
                  const std::optional<config::RollbackOutcome>& rollback);
// "the sensor holds the new set (read back equal)", "... the earlier set
// (rolled back)", "... a mix: PARAMETER BLOCK WRITTEN, ..."
QString HoldsText(const config::WriteOutcome& outcome,
                  const std::optional<config::RollbackOutcome>& rollback);

// A failed write on stderr: the outcome, each word read back other than
// written, the rollback's result and what the sensor holds (the last line).
void ReportFailedWrite(CommandContext& context, const config::WriteOutcome& outcome,
                       const std::optional<config::RollbackOutcome>& rollback);

// "sent", "stage", "written" {parameterBlock, teachTable, eepromStore},
// "readBack" once RAM was read back (differences as verify gives them, keys
// "sent" and "readBack"),
// "holds" and, after a rollback, "rollback" {asBefore, differences}.
QJsonObject WriteJson(const config::WriteOutcome& outcome,
                      const std::optional<config::RollbackOutcome>& rollback);

} // namespace cli
