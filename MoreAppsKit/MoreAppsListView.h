#pragma once

#include "MoreAppsKit/MoreAppsConfig.h"

#include <QScrollArea>
#include <QUrl>

class QLabel;
class QVBoxLayout;

namespace MoreAppsKit {

class MoreAppsList;

// The see-all row's address on the maker's site, with `utmSource` as the
// campaign source when it is a slug, else "mac-app".
QUrl seeAllMacAppsURL(const QString& utmSource);

// The maker's other applications as a scrolling section of rows, each opening
// its page in the browser (App Store pages included); for a direct build a
// last row leads to the maker's site; a footer says where links open.
class MoreAppsListView : public QScrollArea {
    Q_OBJECT
public:
    // Builds the loader and the list for the host's configuration.
    explicit MoreAppsListView(const MoreAppsConfig& config, QWidget* parent = nullptr);
    // Shows a ready list, which the view takes over.
    explicit MoreAppsListView(MoreAppsList* list, QWidget* parent = nullptr);

    MoreAppsList& list() const { return *list_; }

protected:
    // Each time the list comes on screen it asks for a refresh; a refresh that
    // arrives after the view was hidden is still shown next time.
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    // The footer's dimmed colour follows the theme.
    void tintFooter();

    MoreAppsList* list_;
    QWidget* section_;
    QVBoxLayout* rows_;
    QLabel* footer_;
};

} // namespace MoreAppsKit
