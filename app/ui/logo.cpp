/*
 * Puts texts and a picture on the main panel's band at fixed pixel positions. DrawLogo makes its
 * texts through AddLogoText as new child labels of the panel, while the band and the picture
 * control already exist there and are coloured and filled. A second DrawLogo would therefore stack
 * another set of labels over the first.
 */
#include "app/ui/logo.h"

#include "app/ui/main_panel.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPixmap>

namespace app {

namespace {
// Takes 0xRRGGBB and ignores the top byte: 0x0080FF gives red 0, green 128, blue 255.
QColor Rgb(std::uint32_t colour) {
    return QColor((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
}
} // namespace

QLabel* AddLogoText(QWidget* panel, const QString& text, int left, int top, int pointSize,
                    std::uint32_t backgroundColour, std::uint32_t textColour) {
    auto* label = new QLabel(text, panel);
    QFont font = label->font(); // the standard dialog font
    font.setPointSize(pointSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Rgb(textColour));
    // Tested before Rgb, which would drop the top byte of kTransparent and turn it into black.
    if (backgroundColour != kTransparent) {
        palette.setColor(QPalette::Window, Rgb(backgroundColour));
        label->setAutoFillBackground(true);
    }
    label->setPalette(palette);
    // Clicks pass through to the panel, so a right double click on a text still restores the
    // default size.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->adjustSize();
    label->move(left, top);
    label->show();
    return label;
}

void DrawLogo(MainPanel& panel, const QString& programDir) {
    constexpr std::uint32_t white = 0xFFFFFF;
    AddLogoText(&panel, QStringLiteral("KALVORO3-Scope V4.0"), 323, 29, 19, kTransparent, white);
    AddLogoText(&panel, QStringLiteral("KALVORO3 colour sensing"), 15, 6, 11, kTransparent, white);
    AddLogoText(&panel, QStringLiteral("Service: ask your supplier"), 15, 22, 11, kTransparent,
                white);
    AddLogoText(&panel, QStringLiteral("GPL-3.0-or-later desktop software"), 15, 36, 11,
                kTransparent, white);

    QPalette band = panel.logoBand->palette();
    band.setColor(QPalette::Window, Rgb(0x0080FF));
    panel.logoBand->setPalette(band);

    // Beside the program in a build, in share/kalvoro3 once installed.
    const QString name = QString::fromLatin1(kLogoFile);
    QString path = QDir(programDir).filePath(name);
    // From /usr/bin the second path is /usr/bin/../share/kalvoro3/logoQM.bmp; if that is missing
    // too, the pixmap is null.
    if (!QFileInfo::exists(path))
        path = QDir(programDir).filePath(QStringLiteral("../share/kalvoro3/") + name);
    QPixmap picture(path);
    panel.logoPicture->move(325, 6);
    if (!picture.isNull()) { // a missing picture leaves the control empty
        panel.logoPicture->setPixmap(picture);
        panel.logoPicture->resize(picture.size());
    }
    panel.logoPicture->setVisible(true);
}

} // namespace app
