// Right-click help texts of the parameter and group pages, by callback name.
#pragma once

#include <QString>

namespace config::help {

// ApplyPowerRule forces POWER to 0 and greys it when LED MODE is OFF. It is also greyed while
// POWER MODE is DYN or EXTERN TEACH is DYN1.
inline const QString SlidePower =
    "Select the intensity of the transmitter LED. \n0 = no intensity,  1000 = full intensity.";
// The operator's choice is not always open: ApplyPowerRule forces STAT and greys the ring when LED
// MODE is OFF or EXTERN TEACH is STAT1 or DYN1.
inline const QString EditPmode =
    "Select the operating mode of the transmitter unit. \n\nSTAT: Transmitter power is constantly "
    "kept at the POWER-SLIDER value. \n\nDYN : Transmitter power is dynamically tuned in "
    "accordance "
    "with the amount of radiation that \n      is diffusely reflected from the target. Sensor "
    "should "
    "not exceed the dynamic range. \n      The dynamic range can be selected with DYN WIN LO and "
    "DYN "
    "WIN HI.";
// OFF is the one mode that ApplyPowerRule treats specially; the other three leave the power
// section to EXTERN TEACH and POWER MODE.
inline const QString EditLedMode =
    "Select the LED operation mode. \nDC: Light source is permanant on. \nAC: Light source is "
    "modulated. \nPULSE: Light source is pulsed. \nOFF: Light source is off.";
inline const QString EditGain = "Select a amplification stage of the receicer. \nAMP1 is the "
                                "lowest amplification. \nAMP8 is the "
                                "highest amplification. ";
// The window fields are also open with EXTERN TEACH at DYN1, although POWER MODE is then forced to
// STAT.
inline const QString EditDynWinLoHi =
    "Select a window for dynamic \nregaluation when PMOD = DYNAMIC.";
inline const QString EditAverage = "Select the number of scanning values (measured values) \nover "
                                   "which the raw signal is averaged "
                                   "(meanvalue!).";
inline const QString EditIntegral =
    "Select the number (0...250) of values \nover which the raw signal is integrated.";
// ApplyLimitsRule colours the row labels: a value of 5 makes rows 0 to 4 green and the rest red.
inline const QString EditMaxcolNo =
    "Select the number of color vectors which should be checked \nin the TEACH TABLE beginning "
    "with "
    "row 0. \n\nAktive rows in the TEACH TABLE are \nlabelled green, inactive are labelled red.";
// ApplyLimitsRule enforces these limits: a MAXCOL-No. that is too high drops to the limit, while a
// group that is too high becomes 0. Groups count from 0, so 31 groups end at 30 and 5 groups at 4.
// In BINARY five HIGH outputs read as 31, which leaves 0 to 30 for detected numbers.
inline const QString EditDigOutmode =
    "Select how to control the 5 digital outputs. \n\nBINARY: \n"
    "The detected color number is output at OUT0 to OUT4 as a binary number. \n"
    "All outputs are HIGH when no color is detected. \n"
    "Without color groups up to 31 colors, with color groups up to 31 groups are possible. \n\n"
    "DIRECT LO: \n"
    "The output of the detected color (or group) is LOW, all other outputs are HIGH. \n"
    "All outputs are HIGH when no color is detected. \n\n"
    "DIRECT HI: \n"
    "The output of the detected color (or group) is HIGH, all other outputs are LOW. \n"
    "All outputs are LOW when no color is detected. \n\n"
    "DIRECT LO and DIRECT HI: without color groups 5 colors (MAXCOL-No. up to 5), \n"
    "with color groups 5 groups (GROUP 0...4) are possible.";
inline const QString EditIntlim =
    "Select an intensity limit. \nColor evaluation is stopped, if the current intensity INT or M "
    "falls below this limit. \nERROR STATE is output (C-No: = 255). \n\n ATTENTION: If POWER MODE "
    "= "
    "DYN. Display INT or M shows the transmitter power. \n The sensor still calculates the real "
    "INT "
    "or M and compares it with INTLIM.";
inline const QString EditEvalmode = "See manual.";
// The four lines stand in the order of mode values 0 to 3, as in TeachColumnLabels. A change of
// mode also passes the taught vectors through ConvertTeachLayout.
inline const QString EditCalcmode =
    "Select a calculation mode: \nX Y INT - 2D = X/Y pairs and intensity. \ns i   M - 2D = s/i "
    "pairs "
    "and M. \nX Y INT - 3D = X/Y/INT pairs. \ns i   M - 3D = s/i/M pairs.";
// External teach and the triggers after SELF exclude each other: a choice other than OFF cuts the
// TRIGGER ring to CONT and SELF, and a later trigger sets this ring to OFF and greys it.
// ApplyPowerRule turns DYN1 back to OFF when LED MODE is OFF.
inline const QString EditExteach =
    "Select external teach mode. \n\nOFF: No external teach. \n\n"
    "ON: External teach to all rows of the TEACH TABLE. \n"
    "      The teach vectors are stored into the EEPROM of the sensor. \n"
    "      ATTENTION: An external teach during GO gives a TIMEOUT \n"
    "      because of the EEPROM transfer. \n\n"
    "STAT1: External teach to row 0 with the power set by the POWER-SLIDER. \n"
    "      The teach vector is stored into the RAM of the sensor. \n\n"
    "DYN1: External teach to row 0. The power is adjusted dynamically when IN0 goes HIGH \n"
    "      and is then kept. The teach vector is stored into the RAM of the sensor. \n"
    "      DYN1 is not available when LED MODE = OFF. \n\n"
    "If EVALUATION MODE = FIRST HIT, colors are taught up to MAXCOL-No.";
// PARA is the one entry that enables the parameter set buttons; with another trigger
// ApplyTriggerRule goes back to set 0.
inline const QString EditTrigger =
    "Select the trigger mode for the sensor. \n\n"
    "CONT: Continuous color detection without a trigger event. \n\n"
    "SELF: Color detection while the current color is not color 0. \n"
    "      When color 0 returns, the most detected color is held at the outputs. \n\n"
    "EXT1: Color detection while the trigger input IN0 is HIGH. \n"
    "      When IN0 goes LOW, the most detected color is output. \n\n"
    "EXT2: Color detection while the trigger input IN0 is HIGH. \n"
    "      When IN0 goes LOW, the last detected color is output. \n\n"
    "EXT3: Color detection while the trigger input IN0 is HIGH. \n"
    "      When IN0 goes LOW, the failure condition is output. \n\n"
    "TRANS: The transmitter is active while IN0 is HIGH. \n\n"
    "PARA: The sensor works with parameter set 0 while IN0 is LOW \n"
    "      and with parameter set 1 while IN0 is HIGH. \n\n"
    "LED TRIG is green when the sensor is triggered.";
// Attached to the whole hold table, so it also appears for the HOLD FAIL row.
inline const QString EditGridHold =
    "Select the minimum pulse length when a digital output changes.";
// In COL5 ApplyEvaluationModeRule clears and greys the box, together with the group table and its
// reset button.
inline const QString EditColorGroups = "Activate color groups. \nNot possible when EVALMODE=COL5.";
// The box is read when the button is pressed; editing it changes no cell by itself.
inline const QString EditResetHold =
    "Table Hold will be set to this value \nwhen Button RESET is pressed.";
inline const QString ButtonResetGroupTable = "Reset the GROUP TABLE. \nAll cells are set to 0.";
inline const QString ButtonResetHoldTable =
    "Reset the HOLD TABLE. \nAll cells are set the value \nin the Edit Box.";

} // namespace config::help
