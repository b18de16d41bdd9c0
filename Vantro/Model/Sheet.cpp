/*
 * Gives each sheet a text identity, which operator== compares, so channel matters only for
 * calibrate and startSweep only for generatorWarning.
 */
#include "Vantro/Model/Sheet.h"

namespace Vantro {

QString Sheet::id() const
{
    switch (kind) {
    case Kind::calibrate:
        // With the channel in the id, calibrate(0) and calibrate(1) are different sheets.
        return QStringLiteral("calibrate") + QString::number(channel);
    case Kind::generatorWarning:
        return startSweep ? QStringLiteral("warningtrue") : QStringLiteral("warningfalse");
    case Kind::onboarding:
        return QStringLiteral("onboarding");
    case Kind::saveSetup:
        return QStringLiteral("save");
    case Kind::setups:
        return QStringLiteral("setups");
    case Kind::deviceReport:
        return QStringLiteral("device");
    case Kind::references:
        return QStringLiteral("references");
    }
    return {};
}

} // namespace Vantro
