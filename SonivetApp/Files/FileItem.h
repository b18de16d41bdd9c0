#pragma once

#include "SonivetKit/LimitReport.h"
#include "SonivetKit/LoudnessResult.h"

#include <QUuid>

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace SonivetApp {

// One row of the Files list. Every task refers to a row by its id, never by
// its place in the list, so a row can go away while work on it is under way.
struct FileItem {
    // Where measuring the file stands.
    struct Reading {
        struct Measuring {
            double fraction = 0;  // read so far, 0…1
            friend bool operator==(const Measuring&, const Measuring&) = default;
        };
        struct Measured {
            SonivetKit::LoudnessResult result;
            friend bool operator==(const Measured&, const Measured&) = default;
        };
        struct Failed {
            std::string sentence;  // shown as it is
            friend bool operator==(const Failed&, const Failed&) = default;
        };
        struct Waiting {
            friend bool operator==(const Waiting&, const Waiting&) = default;
        };

        std::variant<Waiting, Measuring, Measured, Failed> value;

        Reading() = default;
        template <typename Case>
        Reading(Case state) : value(std::move(state)) {}

        template <typename Case>
        const Case* as() const { return std::get_if<Case>(&value); }

        friend bool operator==(const Reading&, const Reading&) = default;
    };

    // What the last fix of the file did.
    struct FixState {
        struct Done {
            std::filesystem::path copy;
            SonivetKit::LoudnessResult result;  // the copy measured again
            std::optional<std::string> note;
            std::optional<SonivetKit::LimitReport> limit;  // present when the limiter ran
            friend bool operator==(const Done&, const Done&) = default;
        };
        struct Refused {
            std::string reason;
            friend bool operator==(const Refused&, const Refused&) = default;
        };
        struct Failed {
            std::string error;  // the sentence of the write or measurement error
            friend bool operator==(const Failed&, const Failed&) = default;
        };
        struct Writing {
            friend bool operator==(const Writing&, const Writing&) = default;
        };
        struct AlreadyPasses {
            friend bool operator==(const AlreadyPasses&, const AlreadyPasses&) = default;
        };

        std::variant<Writing, Done, Refused, Failed, AlreadyPasses> value;

        FixState() = default;
        template <typename Case>
        FixState(Case state) : value(std::move(state)) {}

        template <typename Case>
        const Case* as() const { return std::get_if<Case>(&value); }

        friend bool operator==(const FixState&, const FixState&) = default;
    };

    QUuid id;
    std::filesystem::path url;
    std::string format;  // "" until a reading succeeds
    Reading reading;
    std::optional<FixState> fix;
    std::optional<std::string> fixSpecID;  // the preset the last fix was made for

    // The fix state when it was made for the preset `specID`, else null: a fix
    // for another preset does not show.
    const FixState* fixFor(const std::string& specID) const
    {
        return fix && fixSpecID == specID ? &*fix : nullptr;
    }

    friend bool operator==(const FileItem&, const FileItem&) = default;

    // A new row waiting to be measured.
    static FileItem waitingFor(const std::filesystem::path& url);
};

} // namespace SonivetApp
