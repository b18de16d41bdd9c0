/*
 * Reverses the formatting of a readout so that tests can compare numbers: it splits off the unit,
 * looks up the prefix, then parses and scales.
 */
#include "ReadoutValue.h"

#include <QStringList>

namespace TestViews {

std::optional<double> readoutValue(const QString& text, const QString& unit)
{
    const QStringList parts = text.split(' ');
    if (parts.size() != 2 || !parts[1].endsWith(unit))
        return std::nullopt;
    const QString prefix = parts[1].chopped(unit.size());
    static const QString prefixes = QStringLiteral("pnµm kMG");
    // The space at index 4 stands for no prefix, and each place away from it is a factor of 1000:
    // "1.20 ms" finds m at 3, so 1.20 is divided once, giving 0.0012.
    const qsizetype step = prefix.isEmpty() ? prefixes.indexOf(' ') : prefixes.indexOf(prefix);
    if (prefix.size() > 1 || step < 0)
        return std::nullopt;
    QString number = parts[0];
    number.replace(QChar(0x2212), '-');
    bool ok = false;
    const double value = number.toDouble(&ok); // QString::toDouble reads the C locale's form
    if (!ok)
        return std::nullopt;
    double scale = 1;
    for (qsizetype s = prefixes.indexOf(' '); s < step; ++s)
        scale *= 1000;
    for (qsizetype s = prefixes.indexOf(' '); s > step; --s)
        scale /= 1000;
    return value * scale;
}

} // namespace TestViews
