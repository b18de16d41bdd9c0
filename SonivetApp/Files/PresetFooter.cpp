/*
 * Shows the current preset on the left and the totals of the listed files on the right. The
 * constructor builds the labels and layouts once; after that showPreset and showTotals rewrite
 * their contents from AppModel. A preset change runs both, because pass and fail are counted
 * against the preset, while changes to the items or to fixing run showTotals alone. A palette
 * change also runs both, since the label colours are worked out from the palette when they are
 * set.
 */
#include "SonivetApp/Files/PresetFooter.h"

#include "SonivetApp/Files/AppModel.h"
#include "SonivetApp/Files/Theme.h"
#include "Platform/Desktop/SymbolView.h"
#include "Platform/Desktop/TextStyle.h"

#include "SonivetKit/Report.h"

#include <QHBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace SonivetApp {
namespace {

// Preset texts and counts are shown literally, so markup in them stays visible as characters. The
// font derives from the parent's, so the parent must not be null.
QLabel* plainLabel(QWidget* parent, Desktop::TextStyle style, bool wraps = false)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Desktop::textFont(style, parent->font()));
    label->setWordWrap(wraps);
    return label;
}

// A source address is a link only when it reads as a whole web address.
std::optional<QUrl> webAddress(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    // A bare file name still parses as a valid relative URL but has no scheme, and a mailto
    // address has a scheme but no host; both end up as plain text.
    const QUrl url(QString::fromStdString(*text), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

// Members are initialised in the order the class declares them: cautionRow_ and totals_ must stay
// declared ahead of the icons and labels that take them as parent.
PresetFooter::PresetFooter(AppModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      name_(plainLabel(this, Desktop::TextStyle::headline)),
      rule_(plainLabel(this, Desktop::TextStyle::callout)),
      summary_(plainLabel(this, Desktop::TextStyle::callout, true)),
      cautionRow_(new QWidget(this)),
      cautionIcon_(new Desktop::SymbolView(Desktop::Symbol::exclamationmarkTriangleFill,
                                           Desktop::tint(Theme::caution()), 14, cautionRow_)),
      caution_(plainLabel(cautionRow_, Desktop::TextStyle::callout, true)),
      sourceTitle_(plainLabel(this, Desktop::TextStyle::caption)),
      source_(plainLabel(this, Desktop::TextStyle::caption)),
      totals_(new QWidget(this)),
      count_(plainLabel(totals_, Desktop::TextStyle::headline)),
      passIcon_(
          new Desktop::SymbolView(Desktop::Symbol::checkmarkCircleFill, Desktop::tint(Theme::pass()), 14, totals_)),
      pass_(plainLabel(totals_, Desktop::TextStyle::callout)),
      failIcon_(new Desktop::SymbolView(Desktop::Symbol::xmarkOctagonFill, Desktop::tint(Theme::fail()), 14, totals_)),
      fail_(plainLabel(totals_, Desktop::TextStyle::callout)),
      activity_(plainLabel(totals_, Desktop::TextStyle::caption))
{
    sourceTitle_->setText(tr("Source:"));
    source_->setOpenExternalLinks(true);

    auto* title = new QHBoxLayout;
    title->setSpacing(6);
    title->addWidget(name_);
    title->addWidget(rule_);
    title->addStretch();

    auto* cautionLayout = new QHBoxLayout(cautionRow_);
    cautionLayout->setContentsMargins(0, 0, 0, 0);
    cautionLayout->setSpacing(6);
    cautionLayout->addWidget(cautionIcon_, 0, Qt::AlignTop);
    cautionLayout->addWidget(caution_, 1);

    auto* sourceRow = new QHBoxLayout;
    sourceRow->setSpacing(4);
    sourceRow->addWidget(sourceTitle_);
    sourceRow->addWidget(source_);
    sourceRow->addStretch();

    auto* preset = new QVBoxLayout;
    preset->setSpacing(4);
    preset->addLayout(title);
    preset->addWidget(summary_);
    preset->addWidget(cautionRow_);
    preset->addLayout(sourceRow);

    auto* counts = new QHBoxLayout;
    counts->setSpacing(10);
    for (auto [icon, label] : {std::pair{passIcon_, pass_}, {failIcon_, fail_}}) {
        auto* pair = new QHBoxLayout;
        pair->setSpacing(4);
        pair->addWidget(icon);
        pair->addWidget(label);
        counts->addLayout(pair);
    }
    auto* totalsLayout = new QVBoxLayout(totals_);
    totalsLayout->setContentsMargins(0, 0, 0, 0);
    totalsLayout->setSpacing(4);
    totalsLayout->addWidget(count_, 0, Qt::AlignRight);
    totalsLayout->addLayout(counts);
    totalsLayout->addWidget(activity_, 0, Qt::AlignRight);
    totalsLayout->addStretch();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(16);
    // Stretch 1 gives the spare width to the preset side, where the summary and caution wrap; the
    // totals keep their own width.
    row->addLayout(preset, 1);
    row->addSpacing(12);
    row->addWidget(totals_, 0, Qt::AlignTop);

    connect(&model_, &AppModel::specIDChanged, this, &PresetFooter::showPreset);
    connect(&model_, &AppModel::specIDChanged, this, &PresetFooter::showTotals);
    connect(&model_, &AppModel::itemsChanged, this, &PresetFooter::showTotals);
    connect(&model_, &AppModel::fixingChanged, this, &PresetFooter::showTotals);
    showPreset();
    showTotals();
}

void PresetFooter::showPreset()
{
    const SonivetKit::DeliverySpec spec = model_.currentPreset();
    const QPalette& colours = palette();
    name_->setText(QString::fromStdString(spec.name));
    rule_->setText(QString::fromStdString(spec.oneLine()));
    summary_->setText(QString::fromStdString(spec.summary));
    // Hiding the whole row removes the symbol with the text, and a hidden row takes no space in
    // the layout.
    cautionRow_->setVisible(spec.caution.has_value());
    caution_->setText(QString::fromStdString(spec.caution.value_or("")));
    for (QLabel* label : {rule_, summary_, sourceTitle_})
        Desktop::setTextTint(label, Desktop::secondaryTint(), colours);
    Desktop::setTextTint(caution_, Desktop::tint(Theme::caution()), colours);

    const QString sourceName = QString::fromStdString(spec.sourceName);
    if (const auto url = webAddress(spec.sourceURL)) {
        // This label alone switches to rich text, so both parts are escaped: an ampersand or angle
        // bracket in the name is shown rather than parsed, and a quote in the address cannot end
        // the href early.
        source_->setTextFormat(Qt::RichText);
        source_->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                             .arg(url->toString(QUrl::FullyEncoded).toHtmlEscaped(), sourceName.toHtmlEscaped()));
        source_->setToolTip(url->toString());
        source_->setTextInteractionFlags(Qt::TextBrowserInteraction);
        Desktop::setTextTint(source_, Desktop::primaryTint(), colours);
    } else {
        // The label is reused across presets, so the format, tooltip and link interaction a
        // previous preset left behind are all undone here.
        source_->setTextFormat(Qt::PlainText);
        source_->setText(sourceName);
        source_->setToolTip({});
        source_->setTextInteractionFlags(Qt::NoTextInteraction);
        Desktop::setTextTint(source_, Desktop::secondaryTint(), colours);
    }
}

void PresetFooter::showTotals()
{
    const auto& items = model_.items();
    // With no files the totals are hidden and their old texts left alone; itemsChanged brings this
    // method back to rewrite them once files arrive.
    totals_->setVisible(!items.empty());
    if (items.empty())
        return;
    const auto counts = SonivetKit::Report::counts(model_.reportRows(), model_.currentPreset());
    const qint64 files = qint64(items.size());
    count_->setText(tr("%1 file%2").arg(files).arg(files == 1 ? "" : "s"));
    pass_->setText(tr("%1 pass").arg(counts.pass));
    fail_->setText(tr("%1 fail").arg(counts.fail));
    Desktop::setTextTint(pass_, Desktop::tint(Theme::pass()), palette());
    Desktop::setTextTint(fail_, Desktop::tint(Theme::fail()), palette());

    QString activity;
    // Measuring wins when both are under way, since there is one line for activity.
    if (model_.isMeasuring())
        activity = tr("Measuring…");
    else if (model_.fixing())
        activity = tr("Writing fixed copies…");
    activity_->setText(activity);
    activity_->setVisible(!activity.isEmpty());
    Desktop::setTextTint(activity_, Desktop::secondaryTint(), palette());

    // A screen reader gets the block as one phrase, for example "3 files, 2 pass, 1 fail,
    // Measuring…".
    QStringList spoken{count_->text(), pass_->text(), fail_->text()};
    if (!activity.isEmpty())
        spoken << activity;
    totals_->setAccessibleName(spoken.join(", "));
}

void PresetFooter::paintEvent(QPaintEvent*)
{
    // A bar under the list, a shade apart from the window like a toolbar.
    const QColor window = palette().color(QPalette::Window);
    // lighter(120) raises the brightness by a fifth on dark themes; darker(104) divides it by 1.04
    // on light ones, a much smaller step.
    QPainter(this).fillRect(rect(), window.lightnessF() < 0.5 ? window.lighter(120) : window.darker(104));
}

void PresetFooter::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        showPreset();
        showTotals();
    }
}

} // namespace SonivetApp
