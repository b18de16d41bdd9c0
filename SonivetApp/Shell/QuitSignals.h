#pragma once

namespace SonivetApp {

// Makes SIGTERM, SIGINT and SIGHUP quit the application through its event
// loop, as closing its last window does, so the shutdown that runs on
// quitting (Live saving its setup) runs for them too. Once, after the
// application object exists.
void quitOnSignals();

} // namespace SonivetApp
