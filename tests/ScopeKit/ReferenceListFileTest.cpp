#include "ScopeKit/ReferenceListFile.h"
#include "ScopeKit/ReferenceSampleFile.h"

#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>

using namespace ScopeKit;
namespace fs = std::filesystem;
using TestSupport::fileBytes;
using TestSupport::folderNames;
using TestSupport::TempDir;
using TestSupport::writeFile;

namespace {

ReferenceTrace reference(const QString& name, std::size_t length, float scale = 1)
{
    ReferenceTrace trace;
    trace.name = name;
    trace.saved = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    std::vector<float> samples;
    for (std::size_t i = 0; i < length; ++i)
        samples.push_back(scale * float(std::sin(double(i) * 0.01)));
    // Values that must come back bit for bit.
    if (length >= 3)
        samples[0] = std::numeric_limits<float>::max(), samples[1] = std::numeric_limits<float>::denorm_min(),
        samples[2] = -1.0f / 3;
    trace.samples = std::move(samples);
    return trace;
}

std::vector<ReferenceTrace> loadedFrom(ReferenceListFile& file, std::size_t expectedUnreadable = 0)
{
    auto result = file.load();
    auto* loaded = std::get_if<ReferenceListFile::loaded>(&result);
    if (!loaded) {
        ADD_FAILURE() << file.url() << " did not load";
        return {};
    }
    EXPECT_EQ(loaded->unreadable, expectedUnreadable);
    return loaded->references;
}

QJsonArray listJSON(const fs::path& url)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(fileBytes(url))).array();
}

class ReferenceListFileTest : public testing::Test {
protected:
    fs::path url() const { return folder.path() / "Live" / "references.json"; }
    fs::path samplesFile(const ReferenceTrace& trace) const
    {
        return folder.path() / "Live" / "references" / ReferenceListFile::samplesFileName(trace.id).toStdString();
    }
    TempDir folder;
};

TEST_F(ReferenceListFileTest, AnOlderListWithSamplesInlineLoadsAndMovesThemOut)
{
    const std::vector<ReferenceTrace> older = {reference("A", 5000), reference("B", 0), reference("C", 3, -2)};
    JSONListFile<ReferenceTrace>(url()).save(older);
    ASSERT_TRUE(listJSON(url())[0].toObject().contains("samples")) << "the fixture is in the older form";

    ReferenceListFile file(url());
    EXPECT_EQ(loadedFrom(file), older);
    for (const QJsonValue& entry : listJSON(url())) {
        EXPECT_FALSE(entry.toObject().contains("samples")) << "the samples moved out of the list";
        EXPECT_TRUE(entry.toObject().contains("samplesFile"));
    }
    for (const ReferenceTrace& trace : older)
        EXPECT_EQ(ReferenceSampleFile::read(samplesFile(trace)), std::optional(trace.samples.values()));
    ReferenceListFile again(url());
    EXPECT_EQ(loadedFrom(again), older) << "the moved samples load";
}

TEST_F(ReferenceListFileTest, AnOlderListThatCannotBeRewrittenKeepsItsSamplesInline)
{
    const std::vector<ReferenceTrace> older = {reference("A", 100)};
    JSONListFile<ReferenceTrace>(url()).save(older);
    const std::string bytes = fileBytes(url());
    writeFile(url().parent_path() / "references", "in the way of the samples folder");

    ReferenceListFile file(url());
    EXPECT_EQ(loadedFrom(file), older);
    EXPECT_EQ(fileBytes(url()), bytes) << "the older list is left whole";
}

TEST_F(ReferenceListFileTest, ShowingOrHidingRewritesNoSamplesFile)
{
    std::vector<ReferenceTrace> list = {reference("A", 2000), reference("B", 2000, 0.5f)};
    ReferenceListFile file(url());
    file.save(list);
    std::map<QUuid, ListFileStorage::Stamp> before;
    for (const ReferenceTrace& trace : list)
        before[trace.id] = *ListFileStorage::stamp(samplesFile(trace));

    list[1].visible = false;
    file.save(list);
    for (const ReferenceTrace& trace : list)
        EXPECT_EQ(ListFileStorage::stamp(samplesFile(trace)), before[trace.id]) << trace.name.toStdString();
    EXPECT_FALSE(listJSON(url())[1].toObject().value("visible").toBool());
    ReferenceListFile again(url());
    EXPECT_EQ(loadedFrom(again), list);
}

TEST_F(ReferenceListFileTest, DeletingRemovesItsSamplesAndNothingElse)
{
    std::vector<ReferenceTrace> list = {reference("A", 100), reference("B", 100), reference("C", 100)};
    ReferenceListFile file(url());
    file.save(list);
    const ReferenceTrace gone = list[1];
    list.erase(list.begin() + 1);
    file.save(list);

    EXPECT_FALSE(fs::exists(samplesFile(gone)));
    EXPECT_EQ(folderNames(url().parent_path() / "references"),
              (std::set<std::string>{samplesFile(list[0]).filename(), samplesFile(list[1]).filename()}));
    ReferenceListFile again(url());
    EXPECT_EQ(loadedFrom(again), list);
}

TEST_F(ReferenceListFileTest, AReferenceWhoseSamplesCannotBeReadIsLeftOutAndItsFileKept)
{
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> cases = {
        {"missing", [](const fs::path& path) { fs::remove(path); }},
        {"cut short", [](const fs::path& path) { fs::resize_file(path, fs::file_size(path) - 1); }},
        {"a byte too many", [](const fs::path& path) { writeFile(path, fileBytes(path) + "x"); }},
        {"another header", [](const fs::path& path) { writeFile(path, "SVREFF31" + fileBytes(path).substr(8)); }},
        {"only a header", [](const fs::path& path) { writeFile(path, fileBytes(path).substr(0, 12)); }},
        {"a folder", [](const fs::path& path) {
             fs::remove(path);
             fs::create_directory(path);
         }},
    };
    for (const auto& [what, damage] : cases) {
        SCOPED_TRACE(what);
        fs::remove_all(url().parent_path());
        const std::vector<ReferenceTrace> list = {reference("A", 300), reference("B", 300), reference("C", 300)};
        ReferenceListFile(url()).save(list);
        damage(samplesFile(list[1]));
        const bool exists = fs::exists(samplesFile(list[1]));
        const std::string damaged = fs::is_regular_file(samplesFile(list[1])) ? fileBytes(samplesFile(list[1])) : "";

        ReferenceListFile file(url());
        EXPECT_EQ(loadedFrom(file, 1), (std::vector<ReferenceTrace>{list[0], list[2]}));
        file.save({list[0]});
        EXPECT_EQ(fs::exists(samplesFile(list[1])), exists) << "never removed";
        if (fs::is_regular_file(samplesFile(list[1]))) {
            EXPECT_EQ(fileBytes(samplesFile(list[1])), damaged);
        }
        EXPECT_FALSE(fs::exists(samplesFile(list[2]))) << "a deleted reference's samples go with it";
    }
}

TEST_F(ReferenceListFileTest, ASamplesFileOutsideTheFolderIsADamagedList)
{
    for (const char* name : {"../references.json", "/etc/passwd", "", "..", "a/b.f32"}) {
        SCOPED_TRACE(name);
        fs::remove_all(url().parent_path());
        fs::create_directories(url().parent_path());
        QJsonObject entry = ReferenceEntry{reference("A", 0), std::nullopt}.toJSON();
        entry.insert("samplesFile", QString::fromUtf8(name));
        writeFile(url(), QJsonDocument(QJsonArray{entry}).toJson().toStdString());

        ReferenceListFile file(url());
        auto result = file.load();
        EXPECT_TRUE(std::holds_alternative<ReferenceListFile::damaged>(result));
        EXPECT_TRUE(fs::exists(url().parent_path() / "references.damaged.json"));
    }
}

TEST_F(ReferenceListFileTest, ASamplesFileThatCannotBeWrittenLeavesTheListAsItWas)
{
    const std::vector<ReferenceTrace> list = {reference("A", 100)};
    ReferenceListFile file(url());
    file.save(list);
    const std::string bytes = fileBytes(url());
    const fs::path folder = url().parent_path() / "references";
    fs::rename(folder, folder.string() + ".away");
    writeFile(folder, "in the way");

    std::vector<ReferenceTrace> longer = list;
    longer.push_back(reference("B", 100));
    longer[0].visible = false;
    EXPECT_THROW(file.save(longer), ListFileError);
    EXPECT_EQ(fileBytes(url()), bytes);
    fs::remove(folder);
    fs::rename(folder.string() + ".away", folder);
    file.save(longer);
    ReferenceListFile again(url());
    EXPECT_EQ(loadedFrom(again), longer) << "the next save stores everything";
}

} // namespace
