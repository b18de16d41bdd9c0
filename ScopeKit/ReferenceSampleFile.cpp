#include "ScopeKit/ReferenceSampleFile.h"

#include "ScopeKit/JSONListFile.h"

#include <QByteArrayView>
#include <QFile>

#include <bit>
#include <cstdint>
#include <cstring>

namespace ScopeKit::ReferenceSampleFile {

static_assert(std::endian::native == std::endian::little, "the samples are written as they lie in memory");

namespace {

constexpr char magic[8] = {'S', 'V', 'R', 'E', 'F', 'F', '3', '2'};
constexpr qint64 headerBytes = sizeof magic + sizeof(std::uint64_t);
// The longest frame Live keeps is some millions of samples; a larger file is not ours.
constexpr std::uint64_t maximumSamples = std::uint64_t(1) << 27;

} // namespace

void write(const std::filesystem::path& url, const std::vector<float>& samples)
{
    const std::uint64_t count = samples.size();
    const QByteArrayView parts[] = {
        QByteArrayView(magic, sizeof magic),
        QByteArrayView(reinterpret_cast<const char*>(&count), sizeof count),
        QByteArrayView(reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size() * sizeof(float))),
    };
    ListFileStorage::writeAtomically(url, parts);
}

std::optional<std::vector<float>> read(const std::filesystem::path& url)
{
    if (!ListFileStorage::isFile(url))
        return std::nullopt;
    QFile file(QFile::decodeName(QByteArray::fromStdString(url.native())));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    char header[headerBytes];
    if (file.read(header, headerBytes) != headerBytes || std::memcmp(header, magic, sizeof magic) != 0)
        return std::nullopt;
    std::uint64_t count = 0;
    std::memcpy(&count, header + sizeof magic, sizeof count);
    if (count > maximumSamples || file.size() != headerBytes + qint64(count * sizeof(float)))
        return std::nullopt;
    std::vector<float> samples(count);
    const qint64 bytes = qint64(count * sizeof(float));
    if (file.read(reinterpret_cast<char*>(samples.data()), bytes) != bytes)
        return std::nullopt;
    return samples;
}

} // namespace ScopeKit::ReferenceSampleFile
