#pragma once

#include "MoreAppsKit/MoreAppsConfig.h"
#include "MoreAppsKit/MoreAppsListView.h"

class QWidget;

namespace SonivetApp {

// This application's place in the maker's list: its own entry left out,
// every other entry kept with the see-all row, and never online (Linux has
// no bundle identifier to leave out besides).
const MoreAppsKit::MoreAppsConfig& moreAppsConfigForThisApp();

// The list of the maker's other applications, for this application.
class MoreAppsView : public MoreAppsKit::MoreAppsListView {
    Q_OBJECT
public:
    explicit MoreAppsView(QWidget* parent = nullptr);
};

// "More Mac Apps…": the one window of the list, made and centred on the first
// call, hidden when closed, and brought to the front on every call.
void showMoreAppsWindow();
// That window once a call has made it, else none.
QWidget* moreAppsWindow();

} // namespace SonivetApp
