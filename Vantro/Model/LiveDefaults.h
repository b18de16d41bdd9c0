#pragma once

#include "ScopeKit/ScopeSetup.h"

#include <QByteArray>
#include <QSettings>

#include <optional>
#include <utility>

namespace Vantro::LiveDefaults {

// A safety switch is on only for a Boolean true or the text "true": QSettings
// would read any other text but "false" and "0" as true.
bool flag(const QSettings& defaults, const char* key);

// "live.inputChannels": exactly two integers, as numbers or integer texts (an
// INI file gives the pair back as two strings); none for anything else.
std::optional<std::pair<int, int>> inputChannels(const QSettings& defaults);

// "live.currentSetup": compact JSON, its date in seconds since 2001. None when
// the key is missing or does not decode.
std::optional<ScopeKit::ScopeSetup> currentSetup(const QSettings& defaults);
// None when the setup cannot be encoded (a number that is not finite).
std::optional<QByteArray> encodeSetup(const ScopeKit::ScopeSetup& setup);

} // namespace Vantro::LiveDefaults
