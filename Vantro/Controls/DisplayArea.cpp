#include "Vantro/Controls/DisplayArea.h"

#include "Vantro/Bode/BodePanel.h"
#include "Vantro/Controls/BannerStack.h"
#include "Vantro/Displays/ScopeDisplay.h"
#include "Vantro/Displays/SpectrogramDisplay.h"
#include "Vantro/Displays/SpectrumDisplay.h"
#include "Vantro/Displays/XYDisplay.h"
#include "Vantro/Model/AppModel.h"

#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Vantro {

using ScopeKit::DisplayMode;

DisplayArea::DisplayArea(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), pages_(new QStackedWidget(this)), split_(new QSplitter(Qt::Vertical))
{
    auto* scope = new ScopeDisplay(model_);
    auto* spectrum = new SpectrumDisplay(model_);
    scope->setMinimumHeight(200);
    spectrum->setMinimumHeight(160);
    split_->addWidget(scope);
    split_->addWidget(spectrum);
    split_->setChildrenCollapsible(false);
    // Shown together, they repaint the window once a tick, not at both rates;
    // the spectrum only when the scope's pulls have brought new spectra.
    scope->timeline().share(spectrum->timeline(), [spectrum] { return spectrum->hasNewSpectra(); });

    // In the order of the display modes.
    pages_->addWidget(new ScopeDisplay(model_));
    pages_->addWidget(split_);
    pages_->addWidget(new SpectrumDisplay(model_));
    pages_->addWidget(new XYDisplay(model_));
    pages_->addWidget(new BodePanel(model_));
    pages_->addWidget(new SpectrogramDisplay(model_));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages_);
    // Made after the pages, so it lies over them.
    banners_ = new BannerStack(model_, this);

    connect(&model_, &AppModel::setupChanged, this, &DisplayArea::showDisplay);
    showDisplay();
}

QWidget* DisplayArea::page(DisplayMode mode) const
{
    return pages_->widget(int(mode));
}

void DisplayArea::showDisplay()
{
    pages_->setCurrentIndex(int(model_.setup().display));
}

} // namespace Vantro
