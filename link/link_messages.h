// Operator texts of the link, exactly as the sensor's users know them.
#pragma once

namespace com232::Text {

// The adjacent literals join into one string, so the blanks and line breaks at their edges are
// part of the shown text. The constants are plain char pointers: comparing two with == compares
// addresses, not wording.
inline constexpr const char* Timeout =
    "TIMEOUT! \nNO DATA RECEIVED! \nCOMMUNICATION ERROR! \nCHECK POWER SUPPLY AND COM SETTINGS. "
    "\nTRY TO CONNECT AGAIN!";
// The serial line's error status while waiting for a triggered frame.
inline constexpr const char* TriggeredLineError =
    "TIMEOUT! \nCOMMUNICATION ERROR! \nCHECK POWER SUPPLY AND COM SETTINGS. \nTRY TO CONNECT "
    "AGAIN!";
inline constexpr const char* BadHeader = "ATTENTION! \nRECEIVED HEADER FRAME IS INCORRECT!";
inline constexpr const char* BadData = "ATTENTION! \nRECEIVED DATA FRAME IS INCORRECT!";
inline constexpr const char* InvalidOrder =
    "INVALIDE ORDER NUMBER!\nVERIFY PC AND SENSOR SOFTWARE!";
inline constexpr const char* ControlUnitError =
    "COMMUNICATION ERROR ON CONTROL UNIT!\nYOU MAY HAVE TO REDUCE THE BAUDRATE!";
inline constexpr const char* RequestNotSent =
    "ATTENTION! \nREQUEST COULD NOT BE SENT!\nCHECK THE CONNECTION AND TRY TO CONNECT AGAIN!";
inline constexpr const char* SecondExchangeRefused =
    "ATTENTION! \nA SECOND EXCHANGE WAS REFUSED WHILE ONE IS RUNNING!";
inline constexpr const char* ServerClosed = "SERVER HAS CLOSED CONNECTION!";
inline constexpr const char* StatusTimeout = "TIMEOUT!";
inline constexpr const char* TryToConnect = "TRY TO CONNECT!";
// Ends in a line break, so whatever is appended starts on a line of its own.
inline constexpr const char* TryToChangeBaudrate = "TRY TO CHANGE BAUDRATE!\n";
inline constexpr const char* Success = "SUCCESS!\n";
// The two closing line breaks leave an empty line before any text that follows.
inline constexpr const char* ConfirmBaudrate =
    "ATTENTION!!!   CONFIRM NEW BAUDRATE WITH EEPROM AND SEND!\n\n";
// Starts with a line break because SerialTransport::Open appends it, on Linux, to the failure text
// of an open that was refused for lack of permission.
inline constexpr const char* DialoutHint =
    "\nOn Linux, serial devices need membership in the 'dialout' group: "
    "sudo usermod -aG dialout $USER, then log in again.";

} // namespace com232::Text
