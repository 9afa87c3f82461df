// The logo band at the top left of the main panel: title, three maker lines
// and the logo picture, drawn once at start-up.
#pragma once

#include <QString>
#include <cstdint>

class QLabel;
class QWidget;

namespace app {

class MainPanel;

// One text label on the panel in the standard dialog font.
QLabel* AddLogoText(QWidget* panel, const QString& text, int left, int top, int pointSize,
                    std::uint32_t backgroundColour, std::uint32_t textColour);

// Texts, band colour 0x0080FF and "logoQM.bmp" from the program's directory.
void DrawLogo(MainPanel& panel, const QString& programDir);

inline constexpr std::uint32_t kTransparent = 0xFF000000; // no background
inline constexpr const char* kLogoFile = "logoQM.bmp";

} // namespace app
