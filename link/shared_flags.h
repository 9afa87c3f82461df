// Flags shared between the link, the measurement loops and the panels. One
// instance lives for the whole program and is handed to whoever reads or
// clears the flags; all of them are touched on the one user-interface thread.
#pragma once

namespace com232 {

struct SharedFlags {
    bool GoRunning = false;     // a measurement loop is running
    bool SendRequested = false; // SEND pressed while a loop runs
    bool GetRequested = false;  // GET pressed while a loop runs
    bool LinkOk = false;        // no link fault since a caller set it
    bool TcpConnected = false;  // a TCP connection is open
};

} // namespace com232
