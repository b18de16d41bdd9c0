#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace ScopeKit {

// A list file that could not be written; the old file, if any, is still whole.
class ListFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The untyped work of a list file, shared by every element type.
namespace ListFileStorage {

// The file's bytes; none when it cannot be read or is too large to be a list file.
std::optional<QByteArray> read(const std::filesystem::path& url);
// The elements of a JSON array; none for anything else.
std::optional<QJsonArray> parseArray(const QByteArray& data);
// Pretty-printed with sorted keys; throws ListFileError for a number that is not finite.
QByteArray encode(const QJsonArray& array);
// Moves the file to "<name>.damaged.json", replacing an older one; the new
// location, or none when the move failed.
std::optional<std::filesystem::path> setAside(const std::filesystem::path& url);
// Creates the folder, then replaces the file in one step; throws ListFileError.
void writeAtomically(const std::filesystem::path& url, const QByteArray& data);

} // namespace ListFileStorage

// A list of values stored as one JSON array file (setups, references,
// calibrations). A file that cannot be decoded is set aside beside the list,
// never lost and never overwritten; saving replaces the file in one step.
// Element needs `QJsonObject toJSON() const` and
// `static std::optional<Element> fromJSON(const QJsonValue&)`.
template<typename Element>
struct JSONListFile {
    std::filesystem::path url;

    struct Loaded {
        std::vector<Element> elements;
    };
    struct Damaged {
        std::optional<std::filesystem::path> movedTo; // none when the move failed
    };
    struct Missing {};
    using LoadResult = std::variant<Loaded, Damaged, Missing>;

    // Never fails: a file that cannot be read or decoded is set aside and
    // reported as damaged, once; the next load finds it missing.
    LoadResult load() const
    {
        if (!exists())
            return Missing{};
        if (std::optional<std::vector<Element>> elements = decodeFile())
            return Loaded{std::move(*elements)};
        return Damaged{ListFileStorage::setAside(url)};
    }

    // Throws ListFileError. A damaged file in the way is set aside first, and
    // stays untouched when that fails.
    void save(const std::vector<Element>& elements) const
    {
        const QByteArray data = encode(elements);
        if (exists() && !decodeFile() && !ListFileStorage::setAside(url))
            throw ListFileError("Could not set aside the damaged file " + url.string());
        ListFileStorage::writeAtomically(url, data);
    }

    // The list in a file's bytes; none when any part of it cannot be decoded.
    static std::optional<std::vector<Element>> decode(const QByteArray& data)
    {
        const std::optional<QJsonArray> array = ListFileStorage::parseArray(data);
        if (!array)
            return std::nullopt;
        std::vector<Element> elements;
        elements.reserve(std::size_t(array->size()));
        for (const QJsonValue& json : *array) {
            std::optional<Element> element = Element::fromJSON(json);
            if (!element)
                return std::nullopt;
            elements.push_back(std::move(*element));
        }
        return elements;
    }

    static QByteArray encode(const std::vector<Element>& elements)
    {
        QJsonArray array;
        for (const Element& element : elements)
            array.append(element.toJSON());
        return ListFileStorage::encode(array);
    }

private:
    bool exists() const
    {
        std::error_code error;
        return std::filesystem::exists(std::filesystem::symlink_status(url, error));
    }

    std::optional<std::vector<Element>> decodeFile() const
    {
        const std::optional<QByteArray> data = ListFileStorage::read(url);
        return data ? decode(*data) : std::nullopt;
    }
};

} // namespace ScopeKit
