#pragma once

#include "Vantro/Controls/LiveToolbar.h"
#include "Vantro/Sheets/SheetHost.h"

#include <QPointer>
#include <QWidget>

namespace Vantro {

class AppModel;
class DisplayArea;
class ReadoutPanel;
class SlidingColumn;

// The whole of Live mode in the main window: a column of the status strip, the
// loudness strip, the display with its banners and the readouts (left out for
// Bode), and the
// 330 wide inspector sliding in and out at the right. It gives the shell its
// toolbar items and the window's title, and presents the sheet the model asks
// for as a window-modal dialog: closing the dialog clears the sheet, while a
// sheet the model replaces or clears closes its dialog without clearing the
// next one.
class RootView : public QWidget {
    Q_OBJECT
public:
    explicit RootView(AppModel& model, QWidget* parent = nullptr);
    ~RootView() override;

    // The items the shell places in its toolbar after the mode picker; they go with this view.
    LiveToolbar* toolbar() const { return toolbar_; }
    DisplayArea* displayArea() const { return display_; }
    ReadoutPanel* readouts() const { return readouts_; }
    SlidingColumn* inspector() const { return inspector_; }
    // The dialog of the sheet shown, if any.
    SheetHost* sheetHost() const { return sheetHost_; }

    // The window's title: the source's name and the product's ("Demo signal — Sonivet").
    QString title() const;

signals:
    void titleChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showDisplay();
    void showSheet();

    AppModel& model_;
    QPointer<LiveToolbar> toolbar_;
    DisplayArea* display_;
    ReadoutPanel* readouts_;
    SlidingColumn* inspector_;
    QPointer<SheetHost> sheetHost_;
};

} // namespace Vantro
