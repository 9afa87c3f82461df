// Right-click help texts ("INFO!") of the live graphs, exactly as shown.
#pragma once

namespace measure::help {

// Holds help strings as compile-time constants, where each \n starts a new line of the text. The
// signal graph panel decodes its three as UTF-8, so their bytes must stay valid UTF-8.
inline constexpr char kGraphRGB[] =
    "Displays RED, GREEN, BLUE. \nLeft double click starts zooming. \nLeft click stops zooming.";
inline constexpr char kGraphINT1[] =
    "Displays intensity INT. \nLeft double click starts zooming. \nLeft click stops zooming.";
inline constexpr char kGraph2D[] = "The two graphs diplay the color and the intensity.";
inline constexpr char kGraph3D[] =
    "The four graphs display a 3 sides view of the 3 dimensional color/intensity sphere \nplus "
    "the intensity of RED, GREEN, BLUE in an extra graph.";
// SignalGraphPanel::AttachHelp puts this on the signal ring.
inline constexpr char kEditSignal[] = "Select Signal to be displayed in the graph. ";
// One text shared by all seven signal graphs.
inline constexpr char kPanelGraphGraph[] = "Displays the signals selected with SIGNAL. ";
inline constexpr char kButtonGpClose[] = "Close PANEL and return to MAIN PANEL. ";

} // namespace measure::help
