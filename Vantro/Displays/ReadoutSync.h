#pragma once

#include <QString>

class QWidget;

// Bringing a readout's widgets in line with the model touches only what
// differs, so a status tick that changes no text lays nothing out.
namespace Vantro::ReadoutSync {

// Shows or hides the widget unless it already is so.
void setShown(QWidget* widget, bool shown);
// Sets the widget's accessible name unless it already reads so.
void setAccessibleName(QWidget* widget, const QString& name);
// Sets the widget's accessible description unless it already reads so.
void setAccessibleDescription(QWidget* widget, const QString& description);

} // namespace Vantro::ReadoutSync
