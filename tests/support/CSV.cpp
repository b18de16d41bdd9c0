#include "tests/support/CSV.h"

#include <stdexcept>

namespace TestSupport {

CSVTable parseCSV(const std::string& text)
{
    CSVTable table;
    std::vector<std::string> record;
    std::string field;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '"') {
            for (++i;; ++i) {
                if (i >= text.size())
                    throw std::runtime_error("unterminated quote");
                if (text[i] != '"')
                    field += text[i];
                else if (i + 1 < text.size() && text[i + 1] == '"')
                    field += text[++i];
                else
                    break;
            }
            ++i;
        }
        while (i < text.size() && text[i] != ',' && text[i] != '\r') {
            if (text[i] == '"' || text[i] == '\n')
                throw std::runtime_error("stray quote or line feed");
            field += text[i++];
        }
        if (i >= text.size())
            throw std::runtime_error("record without CR LF");
        record.push_back(std::move(field));
        field.clear();
        if (text[i] == ',') {
            ++i;
            continue;
        }
        if (text.compare(i, 2, "\r\n") != 0)
            throw std::runtime_error("CR without LF");
        i += 2;
        table.push_back(std::move(record));
        record.clear();
    }
    return table;
}

} // namespace TestSupport
