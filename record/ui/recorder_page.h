// The widgets of the recorder page: the record file, the mode ring, the
// interval and number fields, the record time and counter displays and the
// four buttons. Each field sits on a row of its own with its label, so that
// the row is what the mode change shows or hides.
#pragma once

#include "toolkit/path_display.h"

#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace record {

// The record modes of the mode ring.
namespace Mode {
inline constexpr int Counted = 0;
inline constexpr int Continuous = 1;
inline constexpr int Manual = 2;
inline constexpr int Triggered = 3;
} // namespace Mode

class RecorderPage {
public:
    explicit RecorderPage(QWidget& page);

    toolkit::PathDisplay* recordFile; // CBF_DispRecFile
    QPushButton* fileButton;          // CBF_ButtonSelRecFile
    QPushButton* review;              // a record file into the review panel
    QPushButton* replay;              // a record file played through the live views
    QComboBox* replaySpeed;           // the replay's pace: the file's times the item's data
    QPushButton* replayPause;         // PAUSE while the replay plays, PLAY while paused
    QComboBox* mode;                  // CBF_EditSelectDataRec
    QLineEdit* panelId;
    QDoubleSpinBox* interval; // CBF_EditInterval, seconds
    QSpinBox* values;         // CBF_EditRecVal
    QLineEdit* days;          // CBF_DispRecordTime
    QLineEdit* hours;
    QLineEdit* minutes;
    QLineEdit* seconds;
    QLineEdit* recordedValues;   // CBF_DispRecordedValues
    QLineEdit* remaining;        // CBF_DispRemaining
    QLineEdit* frames;           // the frames counter of modes 1 and 3
    QLineEdit* unwritten;        // lines the record file did not take in this run
    QPushButton* start;          // CBF_ButtonStartRecord
    QPushButton* stop;           // CBF_ButtonStopRecord
    QPushButton* manual;         // CBF_ButtonManualRecord
    QPushButton* triggeredStart; // CBF_ButtonStartTrigRec

    // The rows shown or hidden by the mode: a field with its label.
    QWidget* intervalRow;
    QWidget* valuesRow;
    QWidget* recordTimeRow;
    QWidget* recordedRow;
    QWidget* remainingRow;
    QWidget* framesRow;
    // Shown by the count of lines not written, not by the mode.
    QWidget* unwrittenRow;
    // Shown while a replay runs: its speed and pause.
    QWidget* replayRow;
};

} // namespace record
