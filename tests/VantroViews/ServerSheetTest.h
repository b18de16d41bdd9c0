#pragma once

#include "DemoModel.h"

#include "Vantro/Model/InputSource.h"
#include "Vantro/Sheets/SheetHost.h"

#include <QPushButton>
#include <QWidget>

#include <memory>
#include <string>

// A sheet over the real Live model, connected to the tests' private sound
// server, which holds two null sinks besides its own: a mono bench described
// with markup and a stereo bench. The sheet opens as a window-modal dialog
// over a window of its own.
class ServerSheetTest : public DemoModelTest {
protected:
    static constexpr const char* monoSink = "bench_mono";
    static constexpr const char* monoName = "<b>Bench</b> &amp; Co";
    static constexpr const char* stereoSink = "bench_stereo";
    static constexpr const char* stereoName = "Stereo bench";

    void SetUp() override;
    void TearDown() override;

    // Opens the sheet, replacing one open before.
    Vantro::SheetHost& open(const Vantro::Sheet& sheet);
    // A sink's monitor as Live's source, started and running.
    void listenTo(const std::string& sink);
    // The key pressed where the sheet's keyboard focus is.
    void press(Qt::Key key);
    // The sheet's button of that title; none without one.
    QPushButton* button(const QString& title) const;

    static Vantro::InputSource monitor(const std::string& sink) { return Vantro::InputSource::device(sink + ".monitor"); }

    QWidget window;
    std::unique_ptr<Vantro::SheetHost> host;

private:
    int monoModule_ = -1;
    int stereoModule_ = -1;
};
