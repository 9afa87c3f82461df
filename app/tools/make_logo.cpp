// Writes the program's logo picture "logoQM.bmp": three overlapping colour
// discs, the sensor's red, green and blue, on the logo band's blue.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_logo OUTPUT.bmp\n");
        return 2;
    }
    QImage image(64, 20, QImage::Format_RGB888);
    image.fill(QColor(0x00, 0x80, 0xFF));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    painter.setPen(Qt::NoPen);
    const QColor discs[] = {QColor(200, 0, 0), QColor(0, 180, 0), QColor(0, 0, 200)};
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(discs[i]);
        painter.drawEllipse(QPointF(20.0 + 12.0 * i, 10.0), 9.0, 9.0);
    }
    painter.end();
    return image.save(QString::fromLocal8Bit(argv[1]), "BMP") ? 0 : 1;
}
