// The question asked before an operation replaces configuration that the
// panels hold but the sensor has not: a read from the sensor or a file, a
// new connection (which reads the sensor), closing the program.
#pragma once

#include "toolkit/dialogs.h"

namespace toolkit {

enum class Discarding { Connect, Get, FileLoad, HardwareFile, Close };

inline QString UnsentChangesQuestion(Discarding what) {
    QString cause;
    switch (what) {
    case Discarding::Connect:
        cause = QStringLiteral("CONNECT reads the sensor's parameters into the panels.");
        break;
    case Discarding::Get:
        cause = QStringLiteral("GET reads the sensor's parameters into the panels.");
        break;
    case Discarding::FileLoad:
        cause = QStringLiteral("GET loads a parameter file into the panels.");
        break;
    case Discarding::HardwareFile:
        cause = QStringLiteral("HARDWARE FILE reads the sensor's parameters into the panels.");
        break;
    case Discarding::Close:
        cause = QStringLiteral("Closing the program ends without sending them.");
        break;
    }
    return QStringLiteral("UNSENT CHANGES! \n\nThe panels hold changes that were not sent to "
                          "the sensor. \n") +
           cause + QStringLiteral(" \n\nDiscard the changes and continue?");
}

// True when the operator lets the changes go; no (the default) keeps them
// and the operation does not start.
inline bool ConfirmDiscardUnsentChanges(Dialogs& dialogs, Discarding what) {
    return dialogs.Confirm(QStringLiteral("ATTENTION!"), UnsentChangesQuestion(what)) == 1;
}

} // namespace toolkit
