#include "Platform/Desktop/ToolbarArrowStyle.h"

#include "Platform/Desktop/LazyIcon.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QStyleOption>

#include <initializer_list>
#include <vector>

namespace Desktop {

namespace {

// Qt's arrow at each of the widths it ships, read by its own PNG reader alone,
// and only once the button first shows: most toolbars never overflow.
QIcon qtArrow(const QString& stem, std::initializer_list<int> widths)
{
    return lazyIcon([stem, widths = std::vector<int>(widths)] {
        QIcon icon;
        for (int width : widths) {
            QImageReader reader(
                QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png").arg(stem).arg(width), "png");
            reader.setAutoDetectImageFormat(false);
            icon.addPixmap(QPixmap::fromImageReader(&reader));
        }
        return icon;
    });
}

} // namespace

ToolbarArrowStyle::ToolbarArrowStyle(const QString& key) : QProxyStyle(key) {}

QIcon ToolbarArrowStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const
{
    const bool rtl = option ? option->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
    switch (which) {
    case SP_ToolBarHorizontalExtensionButton:
        return qtArrow(rtl ? QStringLiteral("toolbar-ext-h-rtl") : QStringLiteral("toolbar-ext-h"), {8, 16, 32});
    case SP_ToolBarVerticalExtensionButton:
        return qtArrow(QStringLiteral("toolbar-ext-v"), {5, 10, 20});
    default:
        return QProxyStyle::standardIcon(which, option, widget);
    }
}

} // namespace Desktop
