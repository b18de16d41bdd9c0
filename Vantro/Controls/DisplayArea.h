#pragma once

#include "ScopeKit/ScopeSettings.h"

#include <QWidget>

class QSplitter;
class QStackedWidget;

namespace Vantro {

class AppModel;
class BannerStack;

// Live's display area: the picture the setup's display mode chooses, with the
// banners over its top. Each mode's page is built once and kept; only the page
// shown redraws and pulls the scope engine. Scope and spectrum share a page
// split by a divider the user drags, the scope never under 200 tall and the
// spectrum never under 160.
class DisplayArea : public QWidget {
    Q_OBJECT
public:
    explicit DisplayArea(AppModel& model, QWidget* parent = nullptr);

    QStackedWidget* pages() const { return pages_; }
    QWidget* page(ScopeKit::DisplayMode mode) const;
    QSplitter* scopeAndSpectrum() const { return split_; }
    BannerStack* banners() const { return banners_; }

private:
    void showDisplay();

    AppModel& model_;
    QStackedWidget* pages_;
    QSplitter* split_;
    BannerStack* banners_;
};

} // namespace Vantro
