/*
 * Runs one sheet at a time against the test sound server. The sinks are loaded before the base
 * set-up and unloaded after the base tear-down, so they outlast the model's use of them. Tests
 * call open first, since press and button go through host.
 */
#include "ServerSheetTest.h"

#include "Vantro/Audio/LiveInput.h"

#include "tests/support/PulseServer.h"

#include <QApplication>
#include <QTest>

using TestSupport::PulseServer;

void ServerSheetTest::SetUp()
{
    PulseServer& server = PulseServer::shared();
    monoModule_ = server.loadNullSink(monoSink, 48000, 1, monoName);
    stereoModule_ = server.loadNullSink(stereoSink, 48000, 2, stereoName);
    DemoModelTest::SetUp();
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
}

void ServerSheetTest::TearDown()
{
    // The sheet was built on model(), so it goes before the base tears down.
    host.reset();
    DemoModelTest::TearDown();
    PulseServer::shared().unloadModule(stereoModule_);
    PulseServer::shared().unloadModule(monoModule_);
}

Vantro::SheetHost& ServerSheetTest::open(const Vantro::Sheet& sheet)
{
    host = std::make_unique<Vantro::SheetHost>(model(), sheet, &window);
    host->open();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    return *host;
}

void ServerSheetTest::listenTo(const std::string& sink)
{
    model().selectSource(monitor(sink));
    // Selecting is not enough: the input must run, and on this sink's monitor rather than an
    // earlier device.
    ASSERT_TRUE(waitFor([&] {
        return model().inputState().isRunning() && model().live() && model().live()->device().uid == sink + ".monitor";
    })) << sink;
}

void ServerSheetTest::press(Qt::Key key)
{
    // Without a focused child the key goes to the sheet itself.
    QWidget* focus = host->focusWidget();
    QTest::keyClick(focus ? focus : host.get(), key);
}

QPushButton* ServerSheetTest::button(const QString& title) const
{
    for (QPushButton* button : host->findChildren<QPushButton*>())
        if (button->text() == title)
            return button;
    return nullptr;
}
