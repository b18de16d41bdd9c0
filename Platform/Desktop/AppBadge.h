#pragma once

#include <QString>

#include <optional>

namespace Desktop {

// The count on the application's icon, which many docks and panels show. The
// badge keeps the label this process set and publishes it over the
// LauncherEntry D-Bus API (com.canonical.Unity.LauncherEntry.Update for
// "application://<desktop file name>.desktop"): a label that reads as a whole
// number is shown as the count, any other label or none hides it. One per
// process; main thread only.
class AppBadge {
public:
    static AppBadge& shared();

    const std::optional<QString>& label() const { return label_; }
    void setLabel(const std::optional<QString>& label);

private:
    AppBadge() = default;

    std::optional<QString> label_;
};

} // namespace Desktop
