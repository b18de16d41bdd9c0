#include "Platform/Language/Language.h"
#include "update_banner/ReleaseNotesPopover.h"
#include "update_banner/UpdateBanner.h"
#include "update_banner/UpdateBannerDescription.h"
#include "update_banner/UpdateBannerView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTextStream>

// Prints the texts of the banner of Sonivet 2.1 (2.0 running, with notes and
// their address) and of its release notes, one line each, for a host that
// declares the languages given as arguments, in the language this process
// chooses from them and the user's (LANGUAGE).
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Language::setHostLocalizations(app.arguments().mid(1));
    QMainWindow window;
    window.resize(1200, 200);
    window.show();
    update_banner::UpdateBanner banner;
    banner.setUsesDockBadge(false);
    update_banner::UpdateBanner::Offer offer;
    offer.appName = QStringLiteral("Sonivet");
    offer.version = QStringLiteral("2.1");
    offer.currentVersion = QStringLiteral("2.0");
    offer.notes = QStringLiteral("• Faster checks");
    offer.notesURL = QUrl(QStringLiteral("https://example.com/notes"));
    banner.show(offer, {});
    QApplication::processEvents();

    QTextStream out(stdout);
    auto* view = window.findChild<update_banner::UpdateBannerView*>();
    out << view->accessibleName() << '\n'
        << view->findChild<update_banner::UpdateBannerDescription*>()->accessibleName() << '\n';
    for (QAbstractButton* button : view->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
        if (button->isVisible())
            out << button->text() << " | " << button->toolTip() << " | " << button->accessibleDescription() << '\n';
    }
    view->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly).first()->click();
    auto* popover = view->findChild<update_banner::ReleaseNotesPopover*>();
    out << popover->findChild<QLabel*>()->text() << '\n';
    for (QAbstractButton* button : popover->findChildren<QAbstractButton*>())
        out << button->text() << '\n';
    return 0;
}
