#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <filesystem>
#include <functional>
#include <stdexcept>

class QIODevice;

// Writing an export: its default name, the file written aside and moved into
// place only when complete, and the notice that reports the outcome.
namespace Vantro::ExportFile {

// Why an export's file could not be written, in the user's words.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "<product> <kind> 2026-12-15T10.07.17": the time in UTC, with no ":" that
// a file name could not carry.
QString defaultName(const QString& kind, const QDateTime& now);

// Opens a save file at the path, lets `write` fill it (false for a failure
// already described by the device's error text) and commits it, so that an
// earlier file of that name is either replaced whole or left as it was.
// Throws Failure.
void write(const std::filesystem::path& path, const std::function<bool(QIODevice&)>& write);
void write(const std::filesystem::path& path, const QByteArray& bytes);

QString savedNotice(const std::filesystem::path& path);
QString failedNotice(const std::filesystem::path& path, const QString& error);

} // namespace Vantro::ExportFile
