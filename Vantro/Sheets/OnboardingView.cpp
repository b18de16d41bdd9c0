/*
 * Builds the first run's three pages and turns the choice made on the last one into a selected
 * source. The constructor makes all the pages at once, and `showPage` shows one of them as Back,
 * Continue or the tick box asks, so going back loses nothing. A card on the last page calls
 * `finish`, which records the onboarding as done, dismisses the view and then selects the given
 * source, or refreshes the device list and picks an input from it. After the dismissal only the
 * model is touched, as the view may be gone.
 */
#include "Vantro/Sheets/OnboardingView.h"

#include "Platform/Desktop/TextStyle.h"
#include "Vantro/Components/SymbolLabel.h"
#include "Vantro/Components/Theme.h"
#include "Platform/Desktop/TintLabel.h"
#include "Vantro/Model/AppModel.h"
#include "Platform/Desktop/ChoiceCard.h"
#include "Platform/Desktop/SheetText.h"
#include "Vantro/Sheets/StepHeader.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Vantro {

namespace {

using Desktop::Symbol;
using Desktop::TextStyle;

// Sizes the header and bounds the page number. `showPage` also writes the step numbers 1 and 2
// into its rules for the buttons, so adding or moving a page means changing those too.
constexpr int pageCount = 3;

QFont boldFont(TextStyle style, const QFont& base)
{
    QFont font = Desktop::textFont(style, base);
    font.setBold(true);
    return font;
}

QLabel* heading(const QString& text, QWidget* parent)
{
    QLabel* label = Desktop::paragraph(new QLabel(parent), text);
    label->setFont(boldFont(TextStyle::largeTitle, parent->font()));
    return label;
}

// A page's column: items 14 apart at the leading edge; the page ends it with
// a stretch, which takes the height the items leave.
QVBoxLayout* pageColumn(QWidget* page)
{
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    return column;
}

// Rows of a symbol and a text, 10 apart.
QVBoxLayout* symbolRows(const std::vector<std::pair<QString, Symbol>>& rows, const QFont& font, QWidget* parent)
{
    // Made without a parent: the caller's `addLayout` hands it to the page's column, which then
    // owns it. The labels belong to `parent`, the page, from the start.
    auto* column = new QVBoxLayout;
    column->setSpacing(10);
    for (const auto& [text, symbol] : rows)
        column->addWidget(new SymbolLabel(symbol, Desktop::primaryTint(), text, font, parent));
    return column;
}

// The input an audio-input choice starts: the first interface with two inputs
// or more, else the server's default source, else the first input.
std::optional<AudioDevice> suitableInput(AppModel& model)
{
    // A copy, so the iterators below stay valid whatever happens to the model's own list.
    const std::vector<AudioDevice> inputs = model.inputDevices();
    // Every output has a monitor source with its channels, which would win here
    // over the real inputs; the later rules may still take one.
    auto interface = std::ranges::find_if(inputs, [](const AudioDevice& device) {
        // Of a two-channel `bltn` device listed first and a two-channel interface of another
        // transport listed second, the second wins. The first can still be taken below, as the
        // default source or as the front of the list.
        return device.inputChannels >= 2 && device.transport != fourCharCode("bltn") && !device.monitor;
    });
    if (interface != inputs.end())
        return *interface;
    // There may be no server, or no default source; either way the choice falls through to the
    // first input.
    if (AudioServer* server = model.server()) {
        if (auto fallback = defaultInputDevice(server->connection())) {
            // The default is looked up by uid among the listed inputs, so what is returned is an
            // entry of the model's list. A default that isn't listed is passed over.
            auto listed = std::ranges::find(inputs, fallback->uid, &AudioDevice::uid);
            if (listed != inputs.end())
                return *listed;
        }
    }
    // `front` needs a list that isn't empty. With none, the empty result makes `finish` fall back
    // to the demo.
    if (!inputs.empty())
        return inputs.front();
    return std::nullopt;
}

} // namespace

// The initialisers make the header and the two buttons, but `understood_` and the cards are set
// only while the pages are made in the body. Connecting the tick box and the first `showPage` both
// use `understood_`, so they have to come after that loop.
OnboardingView::OnboardingView(AppModel& model, std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), model_(model), dismiss_(std::move(dismiss)), header_(new StepHeader(pageCount, this)),
      pages_(new QVBoxLayout), back_(new QPushButton(tr("Back"), this)),
      continue_(new QPushButton(tr("Continue"), this))
{
    setFixedWidth(width);

    auto* content = new QWidget(this);
    content->setMinimumHeight(300);
    // `pages_` was made without a parent; this gives it to `content`, so pages added to it are
    // laid out there.
    content->setLayout(pages_);
    pages_->setContentsMargins(0, 0, 0, 0);
    // The order here is the step number: `showPage` compares a page's index in this layout with
    // `page_`.
    for (QWidget* page : {makeWelcome(content), makeSafety(content), makeChoice(content)})
        pages_->addWidget(page);

    // Return presses Continue alone, and does nothing while it is disabled.
    back_->setAutoDefault(false);
    continue_->setAutoDefault(false);
    continue_->setDefault(true);
    // Neither button checks its range, as `showPage` clamps the number it gets.
    connect(back_, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(continue_, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
    // The step stays the same; showing it again works out anew whether Continue is enabled.
    connect(understood_, &QCheckBox::toggled, this, [this] { showPage(page_); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back_);
    buttons->addStretch(1);
    buttons->addWidget(continue_);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(26, 26, 26, 26);
    stack->setSpacing(18);
    stack->addWidget(header_);
    stack->addWidget(content);
    stack->addLayout(buttons);
    showPage(0);
}

QWidget* OnboardingView::makeWelcome(QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* column = pageColumn(page);
    column->addWidget(heading(tr("Welcome to Live mode"), page));
    column->addWidget(Desktop::paragraph(
        new QLabel(page),
        tr("An oscilloscope, spectrum analyzer and signal generator for your computer’s audio inputs and outputs."),
        TextStyle::title3));
    column->addLayout(symbolRows(
        {
            {tr("Two channels with Auto, Normal and Single triggers, holdoff and pre-trigger"), Symbol::waveformPath},
            {tr("Time and level cursors that read volts once you calibrate"), Symbol::ruler},
            {tr("A spectrum (FFT) with labeled peaks"), Symbol::chartBarXaxis},
            {tr("A signal generator, XY figures and saved setups"), Symbol::waveform},
        },
        font(), page));
    column->addWidget(
        Desktop::secondaryParagraph(tr("It measures audio frequencies (about 20 Hz to 20 kHz, more with a 96 or "
                                       "192 kHz interface). It isn’t a bench oscilloscope: audio inputs can’t see "
                                       "DC or high voltages."),
                                    page, TextStyle::callout));
    column->addStretch(1);
    return page;
}

// Makes step 1 and sets `understood_`, whose state `showPage` reads. The box lives as long as the
// view, so a tick is still there after going back and forth.
QWidget* OnboardingView::makeSafety(QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* column = pageColumn(page);
    column->addWidget(new SymbolLabel(Symbol::boltTrianglebadgeExclamationmarkFill, Desktop::tint(Theme::warningColor()),
                                      tr("Connect only audio signals"), boldFont(TextStyle::largeTitle, font()), page));
    column->addLayout(symbolRows(
        {
            {tr("Use line-level, AC-coupled audio inputs only: an audio interface’s line or instrument input, or the "
                "computer’s microphone."),
             Symbol::cableConnector},
            {tr("Never connect mains power, high voltage, or any circuit that isn’t made to plug into an audio input. "
                "It can destroy the interface and the computer, and hurt you."),
             Symbol::exclamationmarkOctagon},
            {tr("Most interfaces take only a few volts at most. Use a proper attenuator or ×10 probe with isolation "
                "for anything bigger, and check your interface’s manual."),
             Symbol::dialLow},
            {tr("The generator fades in, but turn speakers and headphones down before you play anything."),
             Symbol::ear},
        },
        Desktop::textFont(TextStyle::callout, font()), page));
    understood_ = new QCheckBox(tr("I understand: line-level audio signals only"), page);
    understood_->setFont(Desktop::textFont(TextStyle::headline, font()));
    column->addWidget(understood_);
    column->addStretch(1);
    return page;
}

// Makes step 2, which has no use for Continue: a click on either card goes straight to `finish`.
// The demo card passes its source; the input card passes none, which stands for an input still to
// be found.
QWidget* OnboardingView::makeChoice(QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* column = pageColumn(page);
    column->addWidget(heading(tr("Choose what to look at"), page));
    demoCard_ = new Desktop::ChoiceCard(Symbol::waveformBadgeMagnifyingglass, tr("Try the demo signals"),
                               tr("Sine, square, noise, Lissajous, distortion, bursts and a pretend circuit for the "
                                  "Bode sweep. No hardware needed."),
                               page);
    inputCard_ = new Desktop::ChoiceCard(
        Symbol::mic, tr("Use an audio input"),
        tr("A built-in microphone may be mono; two channels need an interface with two inputs."), page);
    connect(demoCard_, &Desktop::ChoiceCard::clicked, this, [this] { finish(InputSource::demo()); });
    connect(inputCard_, &Desktop::ChoiceCard::clicked, this, [this] { finish(std::nullopt); });
    column->addWidget(demoCard_);
    column->addWidget(inputCard_);
    column->addWidget(Desktop::secondaryParagraph(tr("You can switch any time from the input menu in the toolbar."),
                                                  page, TextStyle::caption));
    column->addStretch(1);
    return page;
}

// Derives everything that changes between steps from `page_` and the tick, so each change goes
// through here. On step 1 without the tick, Back shows and Continue shows disabled; ticking
// enables it; on step 2 only Back is left.
void OnboardingView::showPage(int page)
{
    // Keeps the step within 0 to 2: -1 becomes 0, and 3 becomes 2.
    page_ = std::clamp(page, 0, pageCount - 1);
    for (int i = 0; i < pages_->count(); ++i)
        pages_->itemAt(i)->widget()->setVisible(i == page_);
    header_->setStep(page_);
    back_->setVisible(page_ >= 1);
    // The last step is left only through one of its choices.
    continue_->setVisible(page_ <= 1);
    // Only step 1 waits for the tick; on step 0 Continue works whether the box is ticked or not.
    continue_->setEnabled(page_ != 1 || understood_->isChecked());
}

void OnboardingView::finish(const std::optional<InputSource>& source)
{
    // Dismissing may take this view down: what follows works on the model alone.
    AppModel& model = model_;
    // A copy, because the call may destroy the view and `dismiss_` with it, and a function object
    // has to outlive its own call.
    const std::function<void()> dismiss = dismiss_;
    // Recorded before the dismissal, so whatever that sets off runs after it.
    model.setOnboardingDone(true);
    dismiss();
    // `source` is still good here: the cards pass a temporary that lives until this method returns
    // and isn't part of the view.
    if (source) {
        model.selectSource(*source);
        return;
    }
    // The list answers later: the input is chosen from the list it brings.
    model.refreshDevices([&model] {
        // Runs when the view may be long gone, so it captures the model alone, which has to be
        // alive by then; `tr` is static and needs no view either.
        if (auto input = suitableInput(model)) {
            model.selectSource(InputSource::device(input->uid));
            return;
        }
        model.setNotice(tr("No audio inputs found. Showing the demo signal."));
        model.selectSource(InputSource::demo());
    });
}

} // namespace Vantro
