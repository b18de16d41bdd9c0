#include "ViewsFixture.h"

#include "SonivetApp/Files/FilesView.h"
#include "SonivetApp/Shell/Launch.h"
#include "SonivetApp/Files/ResultsDelegate.h"
#include "SonivetApp/Files/ResultsTable.h"
#include "SonivetApp/Files/ResultsTableModel.h"
#include "SonivetApp/Shell/RootView.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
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
        model->panels.reveal = [this](const std::vector<std::filesystem::path>& files) { revealed = files; };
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
    std::vector<std::filesystem::path> revealed;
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
    ASSERT_TRUE(model->live().model().started());
    QTimer::singleShot(0, window.get(), &QWidget::close);
    // Should the close not quit, this ends the loop with a failure.
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QApplication::exit(1); });
    stuck.start(10'000);
    EXPECT_EQ(QApplication::exec(), 0);
    // Quitting shuts Live down: the demo's feeder no longer writes the ring.
    const auto& ring = model->live().model().engine().ring();
    const auto written = ring->total();
    QTest::qWait(50);
    EXPECT_EQ(ring->total(), written);
}

TEST_F(LaunchTest, ADroppedFileIsMeasuredAndFixedUnderItsOwnName)
{
    start({});
    const auto loud = tone("in/caf\xe9 #1.wav", -16);
    // The uri-list a file manager sends: the name's bytes percent-encoded as they are.
    QMimeData data;
    data.setData("text/uri-list", "file://" + QByteArray::fromStdString(loud.string()).toPercentEncoding("/") + "\r\n");
    const QPoint centre = files().rect().center();
    // The drag enters first: Qt hands the drop to the widget that took the drag.
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&files(), &enter);
    QDropEvent dropped(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&files(), &dropped);
    ASSERT_EQ(model->items().size(), 1u);
    EXPECT_EQ(model->items()[0].url, loud);
    ASSERT_TRUE(settled());
    ASSERT_NE(measured(0), nullptr) << failure(0);

    model->fix();
    ASSERT_TRUE(waitFor([&] { return !model->fixing(); }));
    const auto* done = model->items()[0].fix->as<FileItem::FixState::Done>();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->copy, folder / "in" / "caf\xe9 #1 (EBU R 128).wav");
    EXPECT_TRUE(std::filesystem::exists(done->copy));

    // The Fix cell's button shows that very copy, once the summary alert is out of the way.
    model->setAlert(std::nullopt);
    const QModelIndex fixCell = table().model()->index(0, Column::fix);
    table().scrollTo(fixCell);
    const QRect button = ResultsDelegate::revealButtonRect(table().visualRect(fixCell));
    QTest::mouseClick(table().viewport(), Qt::LeftButton, {}, button.center());
    EXPECT_EQ(revealed, std::vector{done->copy});
}

TEST_F(LaunchTest, TheFileChooserGivesAFolderWhoseFilesKeepTheirNames)
{
    start({});
    const auto inside = tone("in/caf\xe9.wav", -23);
    // Qt's own dialog lists no name that is not UTF-8; the folder holding one is chosen.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(QString::fromStdString(folder.path().string()));
        dialog->selectFile(QStringLiteral("in"));
        static_cast<QDialog*>(dialog)->accept();  // the confirm button
    });
    model->chooseFiles();
    ASSERT_EQ(model->items().size(), 1u);
    EXPECT_EQ(model->items()[0].url, inside);
}

} // namespace
