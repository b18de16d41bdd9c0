#include "SonivetApp/HelpWindow.h"

#include "SonivetApp/AppModel.h"
#include "SonivetApp/Tone.h"

#include "Platform/Desktop/TextStyle.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <array>

namespace SonivetApp {

namespace {

// The pages by their names, until they have titles of their own.
QString pageName(const HelpPage& page)
{
    static constexpr std::array files{"start", "presets", "fix", "reports", "live", "keys"};
    static constexpr std::array live{"start",     "safety",    "triggers", "cursors", "calibration", "spectrum",
                                     "generator", "bode",      "setups",   "keys",    "trouble"};
    if (const auto* topic = std::get_if<FilesTopic>(&page.topic))
        return HelpWindow::tr("Files: %1").arg(files.at(size_t(*topic)));
    return HelpWindow::tr("Live: %1")
        .arg(live.at(size_t(std::get<Vantro::HelpTopic>(page.topic))));
}

} // namespace

HelpWindow::HelpWindow(AppModel& model) : model_(model), page_(new QLabel(this))
{
    setObjectName(QStringLiteral("help"));
    setWindowTitle(tr("Sonivet Help"));
    resize(860, 600);

    auto* title = new QLabel(tr("Sonivet Help"), this);
    QFont heading = Desktop::textFont(Desktop::TextStyle::title2, font());
    heading.setWeight(QFont::DemiBold);
    title->setFont(heading);
    auto* later = new QLabel(tr("The help pages come with a later version of Sonivet."), this);
    for (QLabel* label : {title, later, page_}) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
    }

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(40, 40, 40, 40);
    stack->setSpacing(14);
    stack->addStretch();
    stack->addWidget(title);
    stack->addWidget(later);
    stack->addWidget(page_);
    stack->addStretch();

    connect(&model_, &AppModel::helpPageChanged, this, &HelpWindow::showPage);
    showPage();
}

void HelpWindow::present()
{
    show();
    raise();
    activateWindow();
}

void HelpWindow::showPage()
{
    page_->setText(tr("Page asked for: %1").arg(pageName(model_.helpPage())));
    setTextTone(page_, Tone::secondary, palette());
}

void HelpWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        showPage();
}

} // namespace SonivetApp
