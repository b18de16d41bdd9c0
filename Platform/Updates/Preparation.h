#pragma once

#include "Platform/Updates/Installation.h"
#include "Platform/Updates/Item.h"

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <functional>
#include <stop_token>

namespace Updates {

enum class Prepared {
    ready,         // versions/<version> holds the update
    notSigned,     // not signed by the maker's key
    incomplete,    // not the stated length
    refusedFiles,  // members, build-info or bin/sonivet Sonivet won't install
    failed,        // the disk said no, or libsodium or libarchive could not be loaded
    cancelled,
};

struct Preparation {
    Prepared result = Prepared::failed;
    QString why;  // for the log
};

// Verifies the downloaded archive against `publicKey`, unpacks it into a
// fresh versions/.incoming-XXXXXX, checks that build-info.json names this very
// item and bin/sonivet is executable, and renames the version folder into
// place. Whatever the outcome, the download and the unpacking folder are gone
// afterwards; `current` and the other versions are never touched. Runs off
// the main thread; `progress` gets the unpacking's fraction done.
Preparation prepare(const std::filesystem::path& download, const Item& item, const Installation& installation,
                    const QByteArray& publicKey, std::stop_token stop, const std::function<void(double)>& progress);

} // namespace Updates
