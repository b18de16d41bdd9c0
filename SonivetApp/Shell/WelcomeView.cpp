#include "SonivetApp/Shell/WelcomeView.h"

#include "SonivetApp/Files/AppModel.h"

#include "Platform/Desktop/TextStyle.h"
#include "Platform/Desktop/ChoiceCard.h"
#include "Platform/Desktop/SheetText.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace SonivetApp {
namespace {

QAbstractButton* modeCard(Desktop::Symbol symbol, const QString& title, const QString& text, QWidget* parent)
{
    auto* card = new Desktop::ChoiceCard(symbol, title, text, parent);
    card->setAccessibleDescription(WelcomeView::tr("Opens this mode"));
    return card;
}

} // namespace

WelcomeView::WelcomeView(AppModel& model, QWidget* parent)
    : QDialog(parent),
      model_(model),
      files_(modeCard(Desktop::Symbol::waveformBadgeMagnifyingglass, tr("Files: loudness delivery checks"),
                      tr("Drop files or a folder and see each one pass or fail against EBU R 128, Apple Podcasts, "
                         "Spotify, YouTube or ATSC A/85."),
                      this)),
      live_(modeCard(Desktop::Symbol::waveformPath, tr("Live: scope, spectrum and generator"),
                     tr("New: a two-channel oscilloscope, spectrum analyzer and signal generator for your audio "
                        "interface, with the same loudness meter. Demo signals work with no hardware; Open in Live "
                        "Scope shows a checked file."),
                     this)),
      close_(new QPushButton(tr("Close"), this))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Welcome to %1").arg(QStringLiteral("Sonivet")));

    QLabel* title = Desktop::paragraph(new QLabel(this), windowTitle(), Desktop::TextStyle::largeTitle);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    QLabel* subtitle = Desktop::paragraph(
        new QLabel(this),
        tr("Two ways to check your audio, in one app. Switch any time with the picker at the left of the toolbar."),
        Desktop::TextStyle::title3);

    auto* closing = new QHBoxLayout;
    closing->addStretch(1);
    closing->addWidget(close_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(26, 26, 26, 26);
    column->setSpacing(16);
    for (QWidget* part : std::initializer_list<QWidget*>{title, subtitle, files_, live_})
        column->addWidget(part);
    column->addLayout(closing);
    // 600 wide and as tall as its wrapped texts, so no spare height opens gaps between them.
    setFixedSize(600, column->totalHeightForWidth(600));

    connect(files_, &QAbstractButton::clicked, this, [this] { finish([this] { model_.setMode(Mode::files); }); });
    connect(live_, &QAbstractButton::clicked, this, [this] { finish([this] { model_.setMode(Mode::live); }); });
    connect(close_, &QPushButton::clicked, this, &WelcomeView::reject);
    connect(&model_, &AppModel::showWelcomeChanged, this, [this] {
        if (!model_.showWelcome())
            done(QDialog::Accepted);
    });
}

// Escape and "Close" both end here.
void WelcomeView::reject()
{
    finish();
}

// The window's close button and Alt+F4 come from the window system: ignored,
// while code may still close the dialog.
void WelcomeView::closeEvent(QCloseEvent* event)
{
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void WelcomeView::finish(const std::function<void()>& then)
{
    model_.setWelcomeSeen(1);
    model_.setShowWelcome(false);
    if (then)
        then();
}

} // namespace SonivetApp
