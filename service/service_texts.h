// Operator texts of calibration and service, exactly as operators know them.
#pragma once

namespace service::Text {

inline constexpr const char* Info = "INFO!";
inline constexpr const char* Attention = "ATTENTION!";

// White-light calibration.
inline constexpr const char* SendPowerTitle = "SEND POWER";
// Asked before both the calculation on the PC and the self-calibration; an answer of 0 ends either
// one before it starts.
inline constexpr const char* WhiteTarget =
    "Make sure, that the sensor shines on a WHITE target! \nSelect a proper POWER value that "
    "the RAW DATAS are within the dynamic range.  \nRepeat as long as the intensity for the RAW "
    "DATAS is NOT OK.";
inline constexpr const char* ConfirmCalculationTitle = "CONFIRM CALCULATION!";
inline constexpr const char* ConfirmCalculation =
    "Are you sure, that you have selected the right calibration parameters? ";
// Quotes the caption of the calculation button, so the two have to change together.
inline constexpr const char* CalculateAgain =
    "Please insert the right values and press \n CALCULATE CALIBRATION FACTORS again.";
// Quotes the label of the page's maximum-delta box, which has to keep the same wording.
inline constexpr const char* DeltaTooHigh =
    "The maximum delta of the raw data values RED,GREEN and BLUE is to high. \nCalibration is "
    "not possible. \nVerify, that the sensor shines on a WHITE target! \nIncrease MAXIMUM DELTA "
    "OF RAW DATAS! ";
inline constexpr const char* FactorOutOfRange =
    "One of the calibration factor is out of range. \nCalibration is not possible. \nVerify, "
    "that the senor shines on a WHITE target! \nChoose a proper POWER value. ";
inline constexpr const char* PassedTitle = "CALIBRATION PASSED!";
// The last sentence announces the GO loop that CBF_ButtonCalcCF starts after a calculation that
// ended with Sent.
inline constexpr const char* Passed =
    "Calibration successful! \nCalibration factors were sent to the EEPROM of the sensor. \nGO "
    "mode will be activated. ";
// Shown after a self-calibration, whose factors the page puts into its boxes without sending order
// 101 itself.
inline constexpr const char* ConfirmWithSendCf = "Confirm calibration factors with SEND CF.";

// Offset compensation.
inline constexpr const char* CalculateOffsetTitle = "CALCULATE OFFSET";
// Asked before order 100 goes out; declining leaves the sensor and the shown offsets untouched.
inline constexpr const char* ReceiverCovered =
    "Make sure, that the receiver of the sensor is covered!";

// Hardware-information file.
inline constexpr const char* HardwareFileTitle = "HardwareInitialFile";
inline constexpr const char* HardwareFileName = "HardwareInitialFile.ini";
// Keep in step with the extension of HardwareFileName, so that the suggested name matches the
// filter.
inline constexpr const char* HardwareFileFilter = "*.ini";
inline constexpr const char* NoFileSelected = "ATTENTION!   NO FILE WAS SELECTED!\n\n";
// Ends in a line break, so that the path stands on a line of its own.
inline constexpr const char* HardwareFileSaved = "HARDWARE INI FILE HAS BEEN SAVED TO:\n";
// Followed by the path, a line end, the system's reason and an empty line.
inline constexpr const char* HardwareFileNotSaved =
    "ATTENTION!   HARDWARE INI FILE COULD NOT BE SAVED TO:\n";

} // namespace service::Text
