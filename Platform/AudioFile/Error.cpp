#include "Platform/AudioFile/Error.h"

namespace AudioFile {

namespace {

// The cause goes inside a sentence of the caller's, so libsndfile's leading
// "Error : " and a closing full stop would only repeat themselves.
std::string tidy(std::string text)
{
    const std::string prefix = "Error : ";
    if (text.starts_with(prefix))
        text.erase(0, prefix.size());
    while (!text.empty() && (text.back() == '.' || text.back() == ' ' || text.back() == '\n'))
        text.pop_back();
    return text;
}

} // namespace

Error::Error(const std::string& cause) : std::runtime_error(tidy(cause)) {}

} // namespace AudioFile
