#pragma once

namespace SonivetApp {

// Shows the About window in front and active: the application's icon, name,
// version and credits. One window, made on the first call and raised again
// on later ones; it does not keep the application running once the main
// window has closed.
void showAboutPanel();

} // namespace SonivetApp
