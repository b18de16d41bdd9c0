#include "Vantro/Controls/DisplayArea.h"

#include "Vantro/Controls/BannerStack.h"
#include "Vantro/Displays/ScopeDisplay.h"
#include "Vantro/Displays/SpectrogramDisplay.h"
#include "Vantro/Displays/SpectrumDisplay.h"
#include "Vantro/Displays/XYDisplay.h"
#include "Vantro/Model/AppModel.h"

#include <QLabel>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Vantro {

using ScopeKit::DisplayMode;

namespace {

// The Bode display until its sweep view is built: says so, and why the last sweep stopped.
class BodeStandIn : public QWidget {
public:
    BodeStandIn(AppModel& model, QWidget* parent) : QWidget(parent), model_(model), error_(new QLabel(this))
    {
        auto* title = new QLabel(DisplayArea::tr("Bode sweeps are not built yet."), this);
        error_->setTextFormat(Qt::PlainText);
        error_->setWordWrap(true);
        auto* column = new QVBoxLayout(this);
        column->addStretch();
        for (QLabel* label : {title, error_}) {
            label->setAlignment(Qt::AlignCenter);
            column->addWidget(label);
        }
        column->addStretch();
        connect(&model_, &AppModel::bodeErrorChanged, this, &BodeStandIn::showError);
        showError();
    }

private:
    void showError()
    {
        error_->setText(model_.bodeError().value_or(QString()));
        error_->setVisible(model_.bodeError().has_value());
    }

    AppModel& model_;
    QLabel* error_;
};

} // namespace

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

    // In the order of the display modes.
    pages_->addWidget(new ScopeDisplay(model_));
    pages_->addWidget(split_);
    pages_->addWidget(new SpectrumDisplay(model_));
    pages_->addWidget(new XYDisplay(model_));
    pages_->addWidget(new BodeStandIn(model_, pages_));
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
