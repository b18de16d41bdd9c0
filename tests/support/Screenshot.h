#pragma once

#include <string>

class QWidget;

namespace TestSupport {

// Saves a picture of the widget as <name>.png under $SONIVET_SCREENSHOTS, when
// that is set, so what the views draw can be looked at.
void screenshot(QWidget& widget, const std::string& name);

} // namespace TestSupport
