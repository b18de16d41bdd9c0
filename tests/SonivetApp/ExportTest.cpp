#include "FakeDesktop.h"
#include "ModelFixture.h"

#include "Platform/Desktop/FileManager.h"
#include "Platform/Desktop/PathText.h"

#include "SonivetKit/Report.h"

#include "tests/support/Files.h"
#include "tests/support/LockedFolder.h"
#include "tests/support/Process.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDesktopServices>

#include <fstream>

using namespace SonivetApp;
using namespace Desktop;
using SonivetKit::DeliverySpec;
using TestSupport::fileBytes;

namespace {

using ExportTest = ModelTest;

TEST_F(ExportTest, TheFileManagerIsAskedToShowExactlyThoseFiles)
{
    FakeFileManager fileManager;
    auto bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << bus.lastError().message().toStdString();
    ASSERT_TRUE(bus.registerObject("/org/freedesktop/FileManager1", &fileManager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService("org.freedesktop.FileManager1"));

    // The last name holds a Latin-1 byte, which is not UTF-8.
    const std::vector<std::filesystem::path> files = {folder / "a.wav", folder / "sub" / "b #2 & ü.wav",
                                                      folder / "caf\xe9 100%.wav"};
    FileManager::showItems(files);
    EXPECT_TRUE(waitFor([&] { return fileManager.shown.size() == 3; }));
    for (size_t i = 0; i < files.size() && i < size_t(fileManager.shown.size()); ++i) {
        const QUrl uri(fileManager.shown[qsizetype(i)], QUrl::StrictMode);
        EXPECT_EQ(uri.scheme(), "file");
        EXPECT_EQ(urlPath(uri), files[i]);
    }
    EXPECT_EQ(fileManager.startupId, "");

    bus.unregisterService("org.freedesktop.FileManager1");
    bus.unregisterObject("/org/freedesktop/FileManager1");
}

TEST_F(ExportTest, WithoutAFileManagerTheFoldersOpen)
{
    OpenedUrls opened;
    QDesktopServices::setUrlHandler("file", &opened, "open");
    FileManager::showItems({folder / "one" / "a.wav", folder / "tw\xf6" / "b.wav", folder / "one" / "c.wav"});
    EXPECT_TRUE(waitFor([&] { return opened.urls.size() == 2; }));
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(opened.urls.size(), 2);
    EXPECT_EQ(urlPath(opened.urls[0]), folder / "one");
    EXPECT_EQ(urlPath(opened.urls[1]), folder / "tw\xf6");
}

TEST_F(ExportTest, ShowInFinderRevealsTheListedFilesInListOrder)
{
    const auto a = tone("a.wav"), b = tone("b.wav"), c = tone("c.wav");
    AppModel model(false);
    std::vector<std::vector<std::filesystem::path>> revealed;
    model.panels.reveal = [&](const std::vector<std::filesystem::path>& files) { revealed.push_back(files); };
    model.add({a, b, c});
    const auto& items = model.items();

    model.showInFinder({items[2].id, items[0].id, QUuid::createUuid()});
    model.showInFinder({QUuid::createUuid()});
    model.showInFinder({});
    EXPECT_EQ(revealed, (std::vector<std::vector<std::filesystem::path>>{{a, c}}));
    EXPECT_TRUE(settled(model));
}

TEST_F(ExportTest, ReportRowsFollowTheList)
{
    const auto good = tone("in/good.flac", 2, 2);
    const auto broken = folder / "in" / "broken.wav";
    std::ofstream(broken) << "not audio";
    AppModel model(false);
    model.add({good, broken});

    auto rows = model.reportRows();
    ASSERT_EQ(rows.size(), 2u);
    SonivetKit::ReportRow expected;
    expected.name = "good.flac";
    expected.folder = (folder / "in").string();
    EXPECT_EQ(rows[0], expected) << "a file not yet measured has neither a result nor an error";

    ASSERT_TRUE(settled(model));
    rows = model.reportRows();
    const auto& item = model.items()[0];
    expected.format = item.format;
    expected.result = item.reading.as<FileItem::Reading::Measured>()->result;
    EXPECT_EQ(rows[0], expected);
    EXPECT_EQ(rows[1].name, "broken.wav");
    EXPECT_EQ(rows[1].format, "");
    EXPECT_EQ(rows[1].result, std::nullopt);
    EXPECT_EQ(rows[1].error, model.items()[1].reading.as<FileItem::Reading::Failed>()->sentence);
    EXPECT_EQ(rows[1].fix, std::nullopt);
}

TEST_F(ExportTest, TheReportIsNamedAfterThePreset)
{
    const std::pair<DeliverySpec, std::string> cases[] = {
        {DeliverySpec::ebuR128(), "Loudness report – EBU R 128"},
        {DeliverySpec::atscA85(), "Loudness report – ATSC A85"},
        {DeliverySpec::applePodcasts(), "Loudness report – Apple Podcasts"},
    };
    AppModel model(false);
    for (const auto& [preset, name] : cases) {
        model.setSpecID(preset.id);
        EXPECT_EQ(model.reportFileName(), name);
    }
}

// Both exports through a scripted save panel: the suggested name, the kind
// of file, and the bytes that land at the chosen place, replacing a file.
TEST_F(ExportTest, ExportsAreSavedWhereThePanelSays)
{
    const auto a = tone("a.wav");
    AppModel model(false);
    model.setSpecID(DeliverySpec::spotify().id);
    model.add({a});
    ASSERT_TRUE(settled(model));

    std::vector<std::pair<ContentType, std::string>> asked;
    std::optional<std::filesystem::path> answer = folder / "out" / "report";
    model.panels.save = [&](ContentType type, const std::string& name) {
        asked.emplace_back(type, name);
        return answer;
    };
    std::filesystem::create_directories(folder / "out");
    std::ofstream(*answer) << "an older report";

    model.exportCSV();
    EXPECT_EQ(fileBytes(*answer), SonivetKit::Report::csv(model.reportRows(), DeliverySpec::spotify()));
    EXPECT_FALSE(fileBytes(*answer).starts_with("\xEF\xBB\xBF")) << "no byte-order mark";

    model.exportPDF();
    const auto info = TestSupport::run({"pdfinfo", answer->string()});
    EXPECT_NE(info.out.find("Loudness report: Spotify"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Sonivet"), std::string::npos) << info.out;
    EXPECT_NE(TestSupport::run({"pdftotext", answer->string(), "-"}).out.find("a.wav"), std::string::npos);

    answer = std::nullopt;
    model.exportCSV();
    EXPECT_EQ(asked, (std::vector<std::pair<ContentType, std::string>>{
                         {ContentType::commaSeparatedText, "Loudness report – Spotify.csv"},
                         {ContentType::pdf, "Loudness report – Spotify.pdf"},
                         {ContentType::commaSeparatedText, "Loudness report – Spotify.csv"}}));
    EXPECT_EQ(TestSupport::folderNames(folder / "out"), std::set<std::string>{"report"})
        << "the cancelled save wrote nothing";
    EXPECT_FALSE(model.alert());
}

TEST_F(ExportTest, AFailedSaveKeepsTheOldFileAndSaysSo)
{
    AppModel model(false);
    model.add({tone("a.wav")});
    ASSERT_TRUE(settled(model));
    const auto target = folder / "locked" / "report.csv";
    std::filesystem::create_directories(target.parent_path());
    std::ofstream(target) << "an older report";
    model.panels.save = [&](ContentType, const std::string&) { return target; };

    TestSupport::LockedFolder lock(target.parent_path());
    if (!lock.locked)
        GTEST_SKIP() << "no way here to make a folder refuse new files";
    for (auto exportReport : {&AppModel::exportCSV, &AppModel::exportPDF}) {
        model.setAlert(std::nullopt);
        (model.*exportReport)();
        ASSERT_TRUE(model.alert());
        EXPECT_EQ(model.alert()->title, "Couldn’t save the report");
        EXPECT_FALSE(model.alert()->message.empty());
        EXPECT_EQ(fileBytes(target), "an older report");
    }
}

// A PDF that cannot be drawn is never saved as an empty report: the alert says
// so before any save panel opens.
TEST_F(ExportTest, APdfThatCannotBeDrawnIsNotSaved)
{
    AppModel model(false);
    model.add({tone("a.wav")});
    ASSERT_TRUE(settled(model));
    bool asked = false;
    model.panels.save = [&](ContentType, const std::string&) {
        asked = true;
        return std::optional(folder / "report.pdf");
    };
    model.drawPdf = [](auto&&...) -> std::string { throw SonivetKit::Report::PdfError(); };

    model.exportPDF();
    ASSERT_TRUE(model.alert());
    EXPECT_EQ(model.alert()->title, "Couldn’t save the report");
    EXPECT_EQ(model.alert()->message, "The PDF report couldn’t be drawn.");
    EXPECT_FALSE(asked);
    EXPECT_FALSE(std::filesystem::exists(folder / "report.pdf"));
}

TEST_F(ExportTest, ChooseOutputFolderTakesThePanelsFolder)
{
    AppModel model(true);
    std::string asked;
    std::optional<std::filesystem::path> answer;
    model.panels.openFolder = [&](const std::string& message, const std::string& prompt) {
        asked = message + " | " + prompt;
        return answer;
    };
    model.chooseOutputFolder();
    EXPECT_EQ(asked, "Fixed copies will be saved in this folder. | Use Folder");
    EXPECT_EQ(model.outputFolder(), std::nullopt);

    answer = folder / "Masters";
    model.chooseOutputFolder();
    EXPECT_EQ(model.outputFolder(), answer);
    EXPECT_EQ(stored()->value("outputFolder").toString(), pathText(*answer));

    // A name that is not UTF-8 is stored as its bytes and comes back exactly.
    answer = folder / "Ma\xeetres";
    model.chooseOutputFolder();
    EXPECT_EQ(AppModel(true).outputFolder(), answer);
}

} // namespace
