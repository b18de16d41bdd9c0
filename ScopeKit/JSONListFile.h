#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonObject>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

namespace ScopeKit {

// A list file that could not be written; the old file, if any, is still whole.
class ListFileError : public std::runtime_error {
public:
    explicit ListFileError(const std::string& what, bool repeated = false)
        : std::runtime_error(what), repeated_(repeated) {}

    // The list's previous save failed for the same reason, with the same text:
    // the caller has told the user why and need not tell it again.
    bool repeated() const { return repeated_; }

private:
    bool repeated_;
};

// The untyped work of a list file, shared by every element type.
namespace ListFileStorage {

// A regular file, or a link to one: the only kind a list file reads, moves or replaces.
bool isFile(const std::filesystem::path& url);
// The file's bytes; none when it cannot be read or is too large to be a list file.
std::optional<QByteArray> read(const std::filesystem::path& url);
// The elements of a JSON array; none for anything else.
std::optional<QJsonArray> parseArray(const QByteArray& data);
// The JSON writer turns a NaN or an infinity into null without a word, and the
// value would then fail to decode: writers refuse such a value instead.
bool allFinite(const QJsonValue& value);
// Pretty-printed with sorted keys; throws ListFileError for a number that is not finite.
QByteArray encode(const QJsonArray& array);
// The most set-aside copies one list keeps beside it.
constexpr int maximumSetAside = 1000;
// "<name>.damaged.json" for number 1, "<name>.damaged-<number>.json" after it.
std::filesystem::path setAsideName(const std::filesystem::path& url, int number);
// Moves the file to the first set-aside name that is free, never replacing an
// older one; the new location, or none when the move failed, with the reason in
// `error` (every name taken reads as "file exists").
std::optional<std::filesystem::path> setAside(const std::filesystem::path& url, std::error_code& error);
// Creates the folder, then replaces the file in one step; throws ListFileError.
void writeAtomically(const std::filesystem::path& url, const QByteArray& data);
// The same, with the file's bytes given as parts written one after another.
void writeAtomically(const std::filesystem::path& url, std::span<const QByteArrayView> parts);

// Identifies one version of a file without reading it: a writer that replaces
// the file or writes into it changes at least one of these.
struct Stamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const Stamp&) const = default;
};
// The stamp of the file at url (following a link); none when it cannot be read.
std::optional<Stamp> stamp(const std::filesystem::path& url);

} // namespace ListFileStorage

// A list of values stored as one JSON array file (setups, references,
// calibrations). A file that cannot be decoded is set aside beside the list,
// never lost and never overwritten; saving replaces the file in one step.
// Element needs `QJsonObject toJSON() const` and
// `static std::optional<Element> fromJSON(const QJsonValue&)`.
template<typename Element>
class JSONListFile {
public:
    explicit JSONListFile(std::filesystem::path url) : url(std::move(url)) {}

    std::filesystem::path url;

    // The three results of a load.
    struct loaded {
        std::vector<Element> elements;
    };
    // The file was set aside whole, or kept in part: `leftOut` elements did
    // not decode (a newer version may write what this one cannot read), and
    // `kept` are the others, which the list file now holds alone when the
    // file could be set aside.
    struct damaged {
        std::optional<std::filesystem::path> movedTo; // none when it was left where it is
        std::vector<Element> kept;
        std::size_t leftOut = 0;
    };
    struct missing {};
    using LoadResult = std::variant<loaded, damaged, missing>;

    // Never fails: a file that cannot be read or decoded is set aside and
    // reported as damaged, once; the next load finds it missing. A file of which
    // only some elements decode is set aside too, and the others are written
    // back, so the next load finds them alone. Anything at url that is not a
    // file (a folder, a pipe) is damaged and left where it is.
    LoadResult load()
    {
        known.reset();
        if (!exists())
            return missing{};
        if (!ListFileStorage::isFile(url))
            return damaged{};
        // Taken before reading, so that a write during the read shows as a change.
        const std::optional<ListFileStorage::Stamp> before = ListFileStorage::stamp(url);
        const std::optional<QByteArray> data = ListFileStorage::read(url);
        std::optional<Decoded> decoded = data ? decodeSome(*data) : std::nullopt;
        if (decoded && decoded->leftOut == 0) {
            remember(before, true);
            return loaded{std::move(decoded->elements)};
        }
        std::error_code error;
        const std::optional<std::filesystem::path> movedTo = ListFileStorage::setAside(url, error);
        if (!movedTo) {
            remember(before, false);
            return decoded ? damaged{movedTo, std::move(decoded->elements), decoded->leftOut} : damaged{};
        }
        if (!decoded)
            return damaged{movedTo, {}, 0};
        try {
            ListFileStorage::writeAtomically(url, encode(decoded->elements));
            remember(ListFileStorage::stamp(url), true);
        } catch (const ListFileError&) {
            // Nothing is lost: the set-aside file holds them, and the next save writes them.
        }
        return damaged{movedTo, std::move(decoded->elements), decoded->leftOut};
    }

    // Throws ListFileError. A damaged file in the way is set aside first; it,
    // or anything at url that is not a file, is never written over. While the
    // same thing stays in the way every save fails, and each error after the
    // first is marked repeated.
    void save(const std::vector<Element>& elements)
    {
        const std::optional<std::string> previousBlock = std::exchange(lastBlock, std::nullopt);
        const QByteArray data = encode(elements);
        if (exists()) {
            std::error_code error;
            if (!ListFileStorage::isFile(url))
                lastBlock = url.string() + " is not a file, so the list is not saved over it";
            else if (!fileDecodes() && !ListFileStorage::setAside(url, error))
                lastBlock = "Could not set aside the damaged file " + url.string() + " (" + error.message()
                    + "), so the list is not saved over it";
            if (lastBlock)
                throw ListFileError(*lastBlock, lastBlock == previousBlock);
        }
        ListFileStorage::writeAtomically(url, data);
        remember(ListFileStorage::stamp(url), true);
    }

    // The list in a file's bytes; none when any part of it cannot be decoded.
    static std::optional<std::vector<Element>> decode(const QByteArray& data)
    {
        std::optional<Decoded> decoded = decodeSome(data);
        if (!decoded || decoded->leftOut > 0)
            return std::nullopt;
        return std::move(decoded->elements);
    }

    // The elements of a JSON array that decode, and how many did not; none when
    // the bytes are no JSON array, or when not one of its elements decodes.
    struct Decoded {
        std::vector<Element> elements;
        std::size_t leftOut = 0;
    };
    static std::optional<Decoded> decodeSome(const QByteArray& data)
    {
        const std::optional<QJsonArray> array = ListFileStorage::parseArray(data);
        if (!array)
            return std::nullopt;
        Decoded decoded;
        decoded.elements.reserve(std::size_t(array->size()));
        for (const QJsonValue& json : *array) {
            if (std::optional<Element> element = Element::fromJSON(json))
                decoded.elements.push_back(std::move(*element));
            else
                ++decoded.leftOut;
        }
        if (decoded.elements.empty() && decoded.leftOut > 0)
            return std::nullopt;
        return decoded;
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

    // A list file can be hundreds of megabytes: what the last load or save
    // found is trusted while the file's stamp is unchanged, and the file is
    // decoded again only when something else has touched it since.
    bool fileDecodes() const
    {
        const std::optional<ListFileStorage::Stamp> now = ListFileStorage::stamp(url);
        if (known && now && known->stamp == *now)
            return known->decodes;
        return decodeFile().has_value();
    }

    void remember(const std::optional<ListFileStorage::Stamp>& stamp, bool decodes)
    {
        if (stamp)
            known = Known{*stamp, decodes};
        else
            known.reset();
    }

    struct Known {
        ListFileStorage::Stamp stamp;
        bool decodes = false;
    };
    std::optional<Known> known;
    // Why the last save failed, when it was something in the way.
    std::optional<std::string> lastBlock;
};

} // namespace ScopeKit
