/*
 * Keeps two process-wide names that configure overwrites; the getters return references to that
 * storage, so a held reference sees a later change.
 */
#include "Vantro/Model/LiveConfiguration.h"

namespace Vantro::LiveConfiguration {

namespace {

// Built on first use, so the initialisation order of other statics does not matter.
QString& storedProductName()
{
    static QString name = QStringLiteral("Sonivet");
    return name;
}

QString& storedSupportFolderName()
{
    static QString name = QStringLiteral("Sonivet");
    return name;
}

} // namespace

void configure(const QString& productName, const QString& supportFolderName)
{
    storedProductName() = productName;
    storedSupportFolderName() = supportFolderName;
}

const QString& productName()
{
    return storedProductName();
}

const QString& supportFolderName()
{
    return storedSupportFolderName();
}

} // namespace Vantro::LiveConfiguration
