#pragma once

#include <QDateTime>

#include <chrono>

namespace Updates {

// How often background checks run, and when the first test falls after start.
inline constexpr std::chrono::hours checkInterval{24};
inline constexpr std::chrono::seconds firstTestDelay{10};
inline constexpr std::chrono::hours testInterval{1};
// When the TLS library is loaded ahead of the first test.
inline constexpr std::chrono::seconds tlsWarmUpDelay{2};

// Whether a scheduled check is due: never checked, a last check ahead of the
// clock (the clock was set back) or one a day old. `lastCheck` is invalid when
// none is recorded.
bool isCheckDue(const QDateTime& lastCheck, const QDateTime& now);

} // namespace Updates
