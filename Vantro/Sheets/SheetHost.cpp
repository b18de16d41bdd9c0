/*
 * Wraps the content that a `Sheet` value names in a window-modal dialog. The constructor sets the
 * window title and has `makeContent` build the matching widget, which gets a callback that closes
 * this dialog and so needs to know nothing of it. The onboarding ends through `accept` and the
 * other sheets through `reject`; the two event handlers keep the user from closing the onboarding
 * any other way.
 */
#include "Vantro/Sheets/SheetHost.h"

#include "Vantro/Sheets/CalibrationSheet.h"
#include "Vantro/Sheets/DeviceReportSheet.h"
#include "Vantro/Sheets/GeneratorWarningSheet.h"
#include "Vantro/Sheets/OnboardingView.h"
#include "Vantro/Sheets/SaveSetupSheet.h"
#include "Vantro/Sheets/SetupsSheet.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace Vantro {

SheetHost::SheetHost(AppModel& model, const Sheet& sheet, QWidget* parent) : QDialog(parent), sheet_(sheet)
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(title(sheet));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The dialog follows its content's size, so it adapts when a sheet shows or hides an item.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(makeContent(model));
}

// Static, so a sheet can use the same text as its heading without having the dialog.
QString SheetHost::title(const Sheet& sheet)
{
    switch (sheet.kind) {
    case Sheet::Kind::calibrate:
        // Channels count from 0 in the code and from 1 on screen: channel 0 reads "Calibrate
        // Channel 1".
        return tr("Calibrate Channel %1").arg(sheet.channel + 1);
    case Sheet::Kind::generatorWarning:
        return tr("Protect Your Hearing and Your Gear");
    case Sheet::Kind::onboarding:
        return tr("Welcome to Live mode");
    case Sheet::Kind::saveSetup:
        return tr("Save Setup");
    case Sheet::Kind::setups:
    case Sheet::Kind::references:
        return tr("Saved Setups");
    case Sheet::Kind::deviceReport:
        return tr("Audio Devices");
    }
    return {};
}

// Goes by `sheet_`, which the constructor has set by then. The widget is a child of this dialog,
// so the `this` in its callback is good for as long as the two stay together.
QWidget* SheetHost::makeContent(AppModel& model)
{
    const auto dismiss = [this] { reject(); };
    switch (sheet_.kind) {
    case Sheet::Kind::calibrate:
        return new CalibrationSheet(model, sheet_.channel, dismiss, this);
    case Sheet::Kind::saveSetup:
        return new SaveSetupSheet(model, dismiss, this);
    case Sheet::Kind::setups:
    case Sheet::Kind::references:
        return new SetupsSheet(model, dismiss, this);
    case Sheet::Kind::deviceReport:
        return new DeviceReportSheet(model, dismiss, this);
    case Sheet::Kind::generatorWarning:
        return new GeneratorWarningSheet(model, sheet_.startSweep, dismiss, this);
    case Sheet::Kind::onboarding:
        return new OnboardingView(model, [this] { accept(); }, this);
    }
    return nullptr;
}

// The onboarding is left only through its own choices: Escape and the window's
// close button do nothing, while the code that presents it may still close it.
void SheetHost::keyPressEvent(QKeyEvent* event)
{
    if (sheet_.kind == Sheet::Kind::onboarding && event->matches(QKeySequence::Cancel)) {
        // Accepted here without reaching `QDialog`, whose own handling of Escape would reject the
        // dialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SheetHost::closeEvent(QCloseEvent* event)
{
    // A close from the window system is spontaneous, while a `close()` from code isn't and goes
    // through.
    if (sheet_.kind == Sheet::Kind::onboarding && event->spontaneous()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace Vantro
