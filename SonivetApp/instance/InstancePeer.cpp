#include "SonivetApp/instance/InstancePeer.h"

#include <sys/socket.h>
#include <unistd.h>

namespace SonivetApp {

bool peerIsThisUser(int descriptor)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer)
        return false;
    return peer.uid == getuid();
}

} // namespace SonivetApp
