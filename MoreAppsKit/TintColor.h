#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

namespace MoreAppsKit {

// The colour a feed's tint name stands for, in its light or dark value; blue
// for any name that is not one of the others (compared exactly).
QColor moreAppsTintColor(const QString& tint, const QPalette& palette);

} // namespace MoreAppsKit
