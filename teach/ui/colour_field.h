// A colour entered as six hexadecimal digits, 0xRRGGBB, the form the row
// colours are written in everywhere else: 0x00C0FF, never "0xc0ff".
#pragma once

#include <QSpinBox>

namespace teach {

class ColourField : public QSpinBox {
public:
    explicit ColourField(QWidget* parent = nullptr);

protected:
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& pos) const override;
};

} // namespace teach
