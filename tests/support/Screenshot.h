#pragma once

#include <string>

class QImage;
class QWidget;

namespace TestSupport {

// Saves a picture of the widget as <name>.png under $SONIVET_SCREENSHOTS, when
// that is set, so what the views draw can be looked at.
void screenshot(QWidget& widget, const std::string& name);
// The same for a picture drawn into an image.
void screenshot(const QImage& image, const std::string& name);

} // namespace TestSupport
