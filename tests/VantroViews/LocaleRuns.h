#pragma once

#include <functional>

namespace TestLocales {

// Runs `body` as the process starts, then once more with the C library and Qt
// both set to German, so a number made in the user's locale ("0,5") shows.
void inEach(const std::function<void()>& body);

} // namespace TestLocales
