#include "ViewsFixture.h"

#include "SonivetApp/FilesView.h"
#include "SonivetApp/Launch.h"
#include "SonivetApp/ResultsTable.h"
#include "SonivetApp/ResultsTableModel.h"
#include "SonivetApp/RootView.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

using namespace SonivetApp;
using Column = ResultsTableModel::Column;

namespace {

// The sonivet process as it starts: the main window from the entry point, with
// the documents its command line names. The names of the files these tests
// make hold a Latin-1 byte, which is not UTF-8, as old archives and network
// shares carry them.
class LaunchTest : public ViewsTest {
protected:
    void TearDown() override
    {
        window.reset();
        ViewsTest::TearDown();
    }

    void start(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "sonivet");
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        window = launch(*model, commandLineDocuments(int(arguments.size()), argv.data()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    FilesView& files() const { return *window->rootView()->filesView(); }
    ResultsTable& table() const { return *files().resultsTable(); }

    const FileItem::Reading::Measured* measured(size_t row) const
    {
        return model->items().at(row).reading.as<FileItem::Reading::Measured>();
    }

    // What went wrong with a row's reading, for a readable failure.
    std::string failure(size_t row) const
    {
        const auto* failed = model->items().at(row).reading.as<FileItem::Reading::Failed>();
        return failed ? failed->sentence : "";
    }

    std::unique_ptr<MainWindow> window;
};

TEST_F(LaunchTest, DocumentsOnTheCommandLineOpenInFilesModeUnderTheirOwnNames)
{
    const auto given = tone("caf\xe9.wav", -23);
    const auto relative = tone("sub/d\xe9j\xe0.wav", -23);
    model->setMode(Mode::live);
    const auto workingFolder = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    start({given.string(), "sub/d\xe9j\xe0.wav"});
    std::filesystem::current_path(workingFolder);

    EXPECT_EQ(model->mode(), Mode::files);
    ASSERT_EQ(model->items().size(), 2u);
    EXPECT_EQ(model->items()[0].url, given);
    EXPECT_EQ(model->items()[1].url, relative) << "made absolute against the working folder";
    ASSERT_TRUE(settled());
    for (size_t row = 0; row < 2; ++row)
        EXPECT_NE(measured(row), nullptr) << failure(row);
    EXPECT_EQ(table().model()->index(0, Column::file).data().toString(), u"caf\uFFFD.wav") << "shown as best it can";
}

TEST_F(LaunchTest, WithoutDocumentsTheStoredModeStays)
{
    model->setMode(Mode::live);
    start({});
    EXPECT_EQ(model->mode(), Mode::live);
    EXPECT_TRUE(model->items().empty());
}

TEST_F(LaunchTest, ClosingTheLastWindowQuitsAndLiveStops)
{
    model->setMode(Mode::live);
    start({});
    ASSERT_TRUE(model->live().isActive());
    QTimer::singleShot(0, window.get(), &QWidget::close);
    // Should the close not quit, this ends the loop with a failure.
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QApplication::exit(1); });
    stuck.start(10'000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(model->live().isActive()) << "quitting shuts Live down";
}

} // namespace
