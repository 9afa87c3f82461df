#include "teach/ui/colour_field.h"

namespace teach {

namespace {

constexpr int kDigits = 6;

// The digits the operator typed, without the prefix and blanks. A prefix
// typed behind the shown one ("0x0xABCD12", as when "0xABCD12" is typed into
// the field) is the same prefix, not a digit 0 and a stray x.
QString Digits(const QString& text, const QString& prefix) {
    QString digits = text.trimmed();
    for (int shown = 0; shown < 2 && digits.startsWith(prefix, Qt::CaseInsensitive); ++shown)
        digits = digits.mid(prefix.size()).trimmed();
    return digits;
}

} // namespace

ColourField::ColourField(QWidget* parent) : QSpinBox(parent) {
    setRange(0, 0xFFFFFF);
    setDisplayIntegerBase(16);
    setPrefix(QStringLiteral("0x"));
}

QString ColourField::textFromValue(int value) const {
    // 49407 becomes 00C0FF; the spin box puts the prefix in front itself, so toUpper leaves its x
    // small.
    return QStringLiteral("%1").arg(value, kDigits, 16, QLatin1Char('0')).toUpper();
}

int ColourField::valueFromText(const QString& text) const {
    return Digits(text, prefix()).toInt(nullptr, 16);
}

QValidator::State ColourField::validate(QString& text, int& /*pos*/) const {
    const QString digits = Digits(text, prefix());
    if (digits.isEmpty())
        return QValidator::Intermediate;
    if (digits.size() > kDigits)
        return QValidator::Invalid;
    bool ok = false;
    digits.toInt(&ok, 16);
    return ok ? QValidator::Acceptable : QValidator::Invalid;
}

} // namespace teach
