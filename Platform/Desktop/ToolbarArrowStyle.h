#pragma once

#include <QProxyStyle>

namespace Desktop {

// The application's style with the arrow of a toolbar's overflow button read
// as PNG directly. Qt asks for its own arrow by file name, and reading an image
// by file name first offers it to every image-format plugin, which loads all of
// them (libjpeg too) while the first window is being made. The arrow is the
// same picture.
class ToolbarArrowStyle : public QProxyStyle {
public:
    // Wraps a fresh instance of the style named `key` (the application's own).
    explicit ToolbarArrowStyle(const QString& key);

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

} // namespace Desktop
