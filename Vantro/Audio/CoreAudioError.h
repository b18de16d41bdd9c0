#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Vantro {

// A failed step of the audio layer: the step's name and the status it returned
// (libpulse's error number). what() is the sentence shown to the user.
class CoreAudioError : public std::runtime_error {
public:
    CoreAudioError(std::string step, std::int32_t status);

    const std::string& step() const { return step_; }
    std::int32_t status() const { return status_; }

    // "<step> failed (error <status>)." with the status as a quoted four-character
    // code before the parenthesis closes when its bytes are letters, digits or spaces.
    static std::string errorDescription(const std::string& step, std::int32_t status);

    friend bool operator==(const CoreAudioError& a, const CoreAudioError& b)
    {
        return a.step_ == b.step_ && a.status_ == b.status_;
    }

private:
    std::string step_;
    std::int32_t status_;
};

} // namespace Vantro
