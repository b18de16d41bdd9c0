#pragma once

namespace SonivetApp {

// "More Mac Apps…": the list of the maker's other applications. Until that
// list is built, it says so.
void showMoreAppsWindow();

} // namespace SonivetApp
