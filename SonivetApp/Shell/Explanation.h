#pragma once

#include <QString>

class QWidget;

namespace Desktop {
class TintLabel;
} // namespace Desktop

namespace Vantro {
}

namespace SonivetApp {

// A wrapping plain-text explanation under a setting, in the callout font and
// the secondary style.
Desktop::TintLabel* explanationLabel(const QString& words, QWidget* parent);

} // namespace SonivetApp
