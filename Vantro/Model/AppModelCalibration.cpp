#include "Vantro/Model/AppModel.h"

#include "ScopeKit/Steps.h"

#include <algorithm>
#include <cmath>

namespace Vantro {

using ScopeKit::CalibrationProfile;
using ScopeKit::ChannelCalibration;
using ScopeKit::ScopeSetup;

QString AppModel::profileId() const
{
    // A file is calibrated and shown with the demo's profile, the id a file source is stored as.
    return source_.persistedText();
}

ChannelCalibration AppModel::channelCalibration(int channel) const
{
    const auto found = profiles_.find(profileId());
    return found == profiles_.end() ? ChannelCalibration() : found->second.channel(channel);
}

void AppModel::storeCalibration(int channel, const ChannelCalibration& calibration)
{
    // Kept as a decoded one would be, so one bad value never stops the file from saving.
    const ChannelCalibration stored = calibration.sanitized();
    const ChannelCalibration before = channelCalibration(channel);
    const QDateTime now = QDateTime::currentDateTimeUtc();

    auto profiles = profiles_;
    const QString id = profileId();
    auto [entry, made] = profiles.try_emplace(id);
    CalibrationProfile& profile = entry->second;
    if (made)
        profile.id = id;
    if (profile.channels.size() < 2)
        profile.channels.resize(2);
    profile.channels[std::size_t(channel)] = stored;
    profile.deviceName = sourceName();
    profile.updated = now;
    setProfiles(profiles);

    // The trace keeps its height on screen and the level cursors their points on it.
    const double r = stored.factor() / before.factor();
    if (std::isfinite(r) && r > 0 && r != 1) {
        ScopeSetup next = setup_;
        auto& scale = next.channels[std::size_t(channel)].scale;
        scale = ScopeKit::Steps::nearest(ScopeKit::Steps::scales(), scale * r);
        setSetup(next);
        if (setup_.cursors.levelChannel == channel) {
            next.cursors.v1 *= r;
            setSetup(next);
            next.cursors.v2 *= r;
            setSetup(next);
        }
    }
    saveCalibrations();
}

void AppModel::saveCalibrations()
{
    writeListFile([this] { files_.calibration.save(sortProfilesById()); });
}

std::vector<CalibrationProfile> AppModel::sortProfilesById() const
{
    std::vector<CalibrationProfile> sorted;
    sorted.reserve(profiles_.size());
    for (const auto& [id, profile] : profiles_)
        sorted.push_back(profile);
    // Plain, case-sensitive text order of the ids; stable for equal ones.
    std::ranges::stable_sort(sorted, std::less<>(), &CalibrationProfile::id);
    return sorted;
}

} // namespace Vantro
