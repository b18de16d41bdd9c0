#pragma once

#include <QString>

#include <exception>

namespace MoreAppsKit {

// Why a copy of the feed was refused. The text is a diagnosis for tests, never
// shown: the caller simply takes the next copy.
class MoreAppsError : public std::exception {
public:
    enum class Kind {
        schema,   // the format version is not the one known; `number` holds it
        count,    // no entries, or more than the limit; `number` holds the count
        invalid,  // an entry breaks a rule; `message` names the rule and the entry
        tooLarge, // the document exceeds the size limit
        notJSON,  // the document is not JSON of the feed's form
    };

    static MoreAppsError schema(qint64 found) { return MoreAppsError(Kind::schema, found, {}); }
    static MoreAppsError count(qint64 found) { return MoreAppsError(Kind::count, found, {}); }
    static MoreAppsError invalid(const QString& message) { return MoreAppsError(Kind::invalid, 0, message); }
    static MoreAppsError tooLarge() { return MoreAppsError(Kind::tooLarge, 0, {}); }
    static MoreAppsError notJSON() { return MoreAppsError(Kind::notJSON, 0, {}); }

    Kind kind() const { return kind_; }
    qint64 number() const { return number_; }
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return "more-apps feed refused"; }
    bool operator==(const MoreAppsError& other) const = default;

private:
    MoreAppsError(Kind kind, qint64 number, const QString& message) : kind_(kind), number_(number), message_(message) {}

    Kind kind_;
    qint64 number_;
    QString message_;
};

} // namespace MoreAppsKit
