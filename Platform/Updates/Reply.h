#pragma once

namespace Updates {

// The user's answer to an offer, or to "ready to install": skip this build
// from now on, install it, or only close the offer for now.
enum class Reply { skip, install, dismiss };

} // namespace Updates
