#include "SonivetApp/Shell/MoreApps.h"

#include "MoreAppsKit/Texts.h"
#include "SonivetApp/Shell/WindowKeys.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace SonivetApp {
namespace {

QPointer<QWidget>& window()
{
    static QPointer<QWidget> shared;
    return shared;
}

} // namespace

const MoreAppsKit::MoreAppsConfig& moreAppsConfigForThisApp()
{
    static const MoreAppsKit::MoreAppsConfig config("sonivet", QStringLiteral("sonivet"), true, std::nullopt, false);
    return config;
}

MoreAppsView::MoreAppsView(QWidget* parent) : MoreAppsKit::MoreAppsListView(moreAppsConfigForThisApp(), parent) {}

void showMoreAppsWindow()
{
    QPointer<QWidget>& shown = window();
    if (!shown) {
        // Parentless, so it keeps the application running on its own, and
        // never deleted: closing only hides it, keeping its list and place.
        shown = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowCloseButtonHint);
        shown->setObjectName(QStringLiteral("moreApps"));
        shown->setWindowTitle(MoreAppsKit::moreMacAppsTitle());
        auto* layout = new QVBoxLayout(shown);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new MoreAppsView(shown));
        shown->setFixedSize(440, 400);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), shown->size());
            frame.moveCenter(screen->availableGeometry().center());
            shown->move(frame.topLeft());
        }
        addWindowKeys(*shown);
    }
    shown->show();
    shown->raise();
    shown->activateWindow();
}

QWidget* moreAppsWindow()
{
    return window();
}

} // namespace SonivetApp
