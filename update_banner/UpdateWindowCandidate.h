#pragma once

#include <QtGlobal>

namespace update_banner {

// The facts about one window that decide whether it may carry the banner.
struct UpdateWindowCandidate {
    qint64 id = 0;
    bool isVisible = false;
    bool isMiniaturized = false;
    bool isKey = false;
    bool isMain = false;
    bool canBecomeMain = false;
    bool isNormalLevel = true;
    bool isSheet = false;
    bool isPanel = false;
    bool isUpdaterWindow = false;
    bool hasTitleBar = false;
    double width = 0;
    double height = 0;

    bool operator==(const UpdateWindowCandidate&) const = default;
};

} // namespace update_banner
