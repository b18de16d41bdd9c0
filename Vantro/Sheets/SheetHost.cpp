#include "Vantro/Sheets/SheetHost.h"

#include "Vantro/Sheets/CalibrationSheet.h"
#include "Vantro/Sheets/DeviceReportSheet.h"
#include "Vantro/Sheets/GeneratorWarningSheet.h"
#include "Vantro/Sheets/SaveSetupSheet.h"
#include "Vantro/Sheets/SetupsSheet.h"
#include "Vantro/Sheets/SheetFrame.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Vantro {

namespace {

int sheetWidth(const Sheet& sheet)
{
    switch (sheet.kind) {
    case Sheet::Kind::calibrate:
        return 560;
    case Sheet::Kind::setups:
    case Sheet::Kind::references:
        return 600;
    case Sheet::Kind::deviceReport:
        return 640;
    case Sheet::Kind::onboarding:
        return 600;
    case Sheet::Kind::generatorWarning:
    case Sheet::Kind::saveSetup:
        return 520;
    }
    return 520;
}

} // namespace

SheetHost::SheetHost(AppModel& model, const Sheet& sheet, QWidget* parent) : QDialog(parent), sheet_(sheet)
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(title(sheet));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(makeContent(model));
}

QString SheetHost::title(const Sheet& sheet)
{
    switch (sheet.kind) {
    case Sheet::Kind::calibrate:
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
        break;
    }
    // Each sheet's own view replaces this stand-in as it is built.
    auto* frame = new SheetFrame(title(sheet_), sheetWidth(sheet_), this);
    auto* text = new QLabel(tr("%1 is not built yet.").arg(title(sheet_)), frame);
    frame->content()->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, frame);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    frame->content()->addWidget(buttons);
    return frame;
}

} // namespace Vantro
