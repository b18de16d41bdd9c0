#pragma once

#include <stdexcept>
#include <string>

namespace AudioFile {

// A file that cannot be opened or read. what() is the decoding library's own
// description of the cause, tidied so callers can put it inside a sentence of
// their own.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& cause);
};

} // namespace AudioFile
