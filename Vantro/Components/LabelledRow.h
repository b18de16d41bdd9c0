#pragma once

#include <QString>

class QHBoxLayout;
class QWidget;

namespace Vantro {

// Lays out `owner` as a setting's row: its label in the secondary style at the
// left, then at least 4 of space before the controls the caller adds.
QHBoxLayout* labelledRow(QWidget& owner, const QString& label);

} // namespace Vantro
