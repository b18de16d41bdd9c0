#pragma once

namespace SonivetApp {

// Whether the process at the other end of this connected local socket runs as
// this process's user. Both ends of a hand-off ask it, so neither trusts a
// socket another user put in its place.
bool peerIsThisUser(int descriptor);

} // namespace SonivetApp
