#include "Vantro/Controls/RootView.h"

#include "Vantro/Controls/DisplayArea.h"
#include "Vantro/Controls/Inspector/InspectorView.h"
#include "Vantro/Controls/LiveToolbar.h"
#include "Vantro/Components/SlidingColumn.h"
#include "Vantro/Controls/StatusStrip.h"
#include "Vantro/Displays/LoudnessStrip.h"
#include "Vantro/Displays/ReadoutPanel.h"
#include "Vantro/Model/AppModel.h"
#include "Vantro/Model/LiveConfiguration.h"
#include "Vantro/Sheets/SheetHost.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace Vantro {

namespace {

constexpr int inspectorWidth = 330;

QFrame* divider(QFrame::Shape shape, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    // One pixel across, where a frame would take three.
    if (shape == QFrame::HLine)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    return line;
}

} // namespace

RootView::RootView(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), toolbar_(new LiveToolbar(model))
{
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(new StatusStrip(model_, this));
    column->addWidget(divider(QFrame::HLine, this));
    column->addWidget(new LoudnessStrip(model_, this));
    column->addWidget(divider(QFrame::HLine, this));
    // Made in the order they stand, top to bottom: Tab walks widgets in the
    // order they were made.
    display_ = new DisplayArea(model_, this);
    readouts_ = new ReadoutPanel(model_, this);
    column->addWidget(display_, 1);
    // Kept for Bode too, where the readouts are left out.
    column->addWidget(divider(QFrame::HLine, this));
    column->addWidget(readouts_);

    auto* side = new QWidget;
    auto* sideRow = new QHBoxLayout(side);
    sideRow->setContentsMargins(0, 0, 0, 0);
    sideRow->setSpacing(0);
    sideRow->addWidget(divider(QFrame::VLine, side));
    auto* cards = new InspectorView(model_, side);
    // Wider when a larger desktop font makes the cards so: a column too narrow
    // for them would scroll sideways.
    cards->setFixedWidth(std::max(inspectorWidth, cards->widthForCards()));
    sideRow->addWidget(cards);
    inspector_ = new SlidingColumn(side, side->sizeHint().width(), model_.showInspector(), this);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addLayout(column, 1);
    row->addWidget(inspector_);

    connect(&model_, &AppModel::setupChanged, this, &RootView::showDisplay);
    connect(&model_, &AppModel::showInspectorChanged, inspector_,
            [this] { inspector_->setShown(model_.showInspector()); });
    connect(&model_, &AppModel::sheetChanged, this, &RootView::showSheet);
    // The source's name follows the source and, for a device, the device list.
    connect(&model_, &AppModel::sourceChanged, this, &RootView::titleChanged);
    connect(&model_, &AppModel::devicesChanged, this, &RootView::titleChanged);
    showDisplay();
}

RootView::~RootView()
{
    // The toolbar items sit in the shell's toolbar; they go with this view.
    delete toolbar_;
}

QString RootView::title() const
{
    return model_.sourceName() + QStringLiteral(" — ") + LiveConfiguration::productName();
}

void RootView::showDisplay()
{
    readouts_->setVisible(model_.setup().display != ScopeKit::DisplayMode::bode);
}

void RootView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A sheet asked for before the window showed opens with it.
    showSheet();
}

void RootView::showSheet()
{
    const std::optional<Sheet>& sheet = model_.sheet();
    if (sheetHost_ && sheet == sheetHost_->sheet())
        return;
    if (sheetHost_) {
        // Replaced or cleared by the model: the closing finds `sheet` no longer its own and clears nothing.
        SheetHost* old = sheetHost_;
        sheetHost_ = nullptr;
        old->reject();
    }
    if (!sheet || !isVisible())
        return;
    auto* host = new SheetHost(model_, *sheet, this);
    sheetHost_ = host;
    connect(host, &QDialog::finished, this, [this, host] {
        if (sheetHost_ == host)
            sheetHost_ = nullptr;
        // Cleared only while the model still asks for this dialog's sheet, never for one that replaced it.
        if (model_.sheet() == host->sheet())
            model_.setSheet(std::nullopt);
        host->deleteLater();
    });
    host->open();
}

} // namespace Vantro
