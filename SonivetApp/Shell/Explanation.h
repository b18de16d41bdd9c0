#pragma once

#include <QString>

class QWidget;

namespace Vantro {
class TintLabel;
}

namespace SonivetApp {

// A wrapping plain-text explanation under a setting, in the callout font and
// the secondary style.
Vantro::TintLabel* explanationLabel(const QString& words, QWidget* parent);

} // namespace SonivetApp
