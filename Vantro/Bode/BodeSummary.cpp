/*
 * Puts a sweep into one line of text: bodeSummary gathers the parts it can find, in the order low
 * corner, high corner, peak, and falls back to a count of the points.
 */
#include "Vantro/Bode/BodeSummary.h"

#include "Vantro/Bode/FiniteBodePoints.h"

#include "ScopeKit/BodeMath.h"
#include "ScopeKit/Format.h"

#include <QCoreApplication>
#include <QStringList>

namespace Vantro {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Vantro::BodeSummary", text);
}

QString hertz(double frequency)
{
    return QString::fromStdString(ScopeKit::Format::engineering(frequency, "Hz", 3));
}

} // namespace

QString bodeSummary(const std::vector<ScopeKit::BodePoint>& points)
{
    if (points.empty())
        return tr("No sweep yet.");
    const std::vector<ScopeKit::BodePoint> finite = finiteBodePoints(points);
    QStringList parts;
    if (const auto low = ScopeKit::BodeMath::lowerCorner(finite, 3))
        parts << tr("Low −3 dB corner %1").arg(hertz(*low));
    if (const auto high = ScopeKit::BodeMath::upperCorner(finite, 3))
        parts << tr("High −3 dB corner %1").arg(hertz(*high));
    // Points into finite, which must not change until the text is built. The strict comparison
    // keeps the first of several equal gains.
    const ScopeKit::BodePoint* peak = nullptr;
    for (const ScopeKit::BodePoint& p : finite)
        if (p.valid && (!peak || p.gainDB > peak->gainDB))
            peak = &p;
    if (peak)
        parts << tr("Peak %1 at %2")
                     .arg(QString::fromStdString(ScopeKit::Format::oneDecimal(peak->gainDB, "dB")), hertz(peak->frequency));
    // Counts the points as passed in, not those left in finite.
    if (parts.isEmpty())
        return tr("%1 points measured.").arg(points.size());
    return parts.join(QStringLiteral(" · "));
}

} // namespace Vantro
