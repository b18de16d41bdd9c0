#pragma once

#include "Platform/Updates/Item.h"
#include "Platform/Updates/Reply.h"
#include "Platform/Updates/Window.h"

#include <functional>

namespace Updates {

// The offer of an update: what it is, its notes as plain lines, and "Skip This Version",
// "Remind Me Later" and "Install Update" ("Learn More…" for a release that
// only has a page; no skipping a critical one).
class OfferWindow : public Window {
    Q_OBJECT
public:
    OfferWindow(const Item& item, const QString& runningVersion, std::function<void(Reply)> reply,
                QWidget* parent = nullptr);
};

} // namespace Updates
