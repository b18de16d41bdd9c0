#include "SonivetKit/detail/FileNameOrder.h"

namespace SonivetKit {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

unsigned char folded(char c)
{
    return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

// The digit run starting at `i`, without its leading zeros; moves `i` past it.
std::string_view numberAt(std::string_view text, size_t& i)
{
    while (i < text.size() && text[i] == '0' && i + 1 < text.size() && isDigit(text[i + 1]))
        ++i;
    const size_t start = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return text.substr(start, i - start);
}

} // namespace

int compareFileNames(std::string_view a, std::string_view b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const std::string_view x = numberAt(a, i), y = numberAt(b, j);
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
            if (const int order = x.compare(y))
                return order;
        } else {
            const unsigned char x = folded(a[i++]), y = folded(b[j++]);
            if (x != y)
                return x < y ? -1 : 1;
        }
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return a.compare(b);
}

} // namespace SonivetKit
