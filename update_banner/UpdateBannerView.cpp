/*
 * Derives everything the bar shows from the offer that the banner holds. sync() runs once at
 * construction and again on each offerChanged, setting visibility, texts and hints, while
 * paintEvent() reads the offer afresh. Button clicks change nothing here directly: they pass a
 * choice to the banner, and the bar alters only when the banner announces a change. Colours take a
 * separate path, from palette and font changes through colour().
 */
#include "update_banner/UpdateBannerView.h"

#include "Platform/Desktop/AdaptiveColor.h"
#include "Platform/Desktop/LinkButton.h"
#include "Platform/Desktop/OpenURL.h"
#include "Platform/Desktop/PopupOwnerAccessible.h"
#include "Platform/Desktop/Symbol.h"
#include "Platform/Desktop/TextStyle.h"
#include "update_banner/ReleaseNotesPopover.h"
#include "update_banner/Texts.h"
#include "update_banner/UpdateBannerDescription.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace update_banner {

namespace {

// A banner button's key: the letter with Ctrl, Alt and Shift held.
QKeySequence bannerKey(Qt::Key letter)
{
    return QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | letter);
}

// The keys' names are the application's texts, not the module's.
QString keyTooltip(const char* keys)
{
    // The context must match the one in the constructor's QT_TRANSLATE_NOOP entries; otherwise the
    // lookup finds no translation and returns the source text.
    return QCoreApplication::translate("UpdateBannerView", keys);
}

} // namespace

QString installButtonTitle(const UpdateBanner::Offer& offer)
{
    return offer.stage == UpdateBannerStage::installing ? restartToUpdateTitle() : installTitle();
}

UpdateBannerView::UpdateBannerView(UpdateBanner& banner, QWidget* parent)
    : QWidget(parent),
      banner_(banner),
      icon_(new QLabel(this)),
      description_(new UpdateBannerDescription(this)),
      whatsNew_(Desktop::linkButton(whatsNewTitle(), this)),
      skip_(new QPushButton(skipTitle(), this)),
      later_(new QPushButton(laterTitle(), this)),
      install_(new QPushButton(this))
{
    setObjectName(QStringLiteral("UpdateBanner"));
    setAccessibleName(updateAvailableLabel());
    // The release notes' popover is made as this view's child.
    Desktop::ownPopupsAccessibly(*this);
    // Setting the font can deliver a FontChange to changeEvent() at once, and so run colour().
    // That works because the icon and install button already exist from the initialiser list.
    setFont(Desktop::textFont(Desktop::TextStyle::callout, font()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(UpdateBannerLogic::minimumBannerHeight);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 5, 12, 5);
    row->setSpacing(8);
    row->addWidget(icon_);
    row->addWidget(description_, 1);
    // The least room between the description and the buttons.
    row->addSpacing(6);

    // The entries' order is the buttons' order from left to right. Key and tooltip are separate
    // values, so change them together; the install button's key is also repeated in sync().
    const struct {
        QAbstractButton* button;
        Qt::Key key;
        const char* tooltip;
    } buttons[] = {
        {whatsNew_, Qt::Key_N, QT_TRANSLATE_NOOP("UpdateBannerView", "Ctrl+Alt+Shift+N")},
        {skip_, Qt::Key_S, QT_TRANSLATE_NOOP("UpdateBannerView", "Ctrl+Alt+Shift+S")},
        {later_, Qt::Key_L, QT_TRANSLATE_NOOP("UpdateBannerView", "Ctrl+Alt+Shift+L")},
        {install_, Qt::Key_I, QT_TRANSLATE_NOOP("UpdateBannerView", "Ctrl+Alt+Shift+I")},
    };
    for (const auto& b : buttons) {
        // A hidden button's key does nothing, so only the shown ones answer.
        b.button->setShortcut(bannerKey(b.key));
        b.button->setToolTip(keyTooltip(b.tooltip));
        row->addWidget(b.button);
    }
    connect(whatsNew_, &QAbstractButton::clicked, this, &UpdateBannerView::whatsNew);
    connect(skip_, &QPushButton::clicked, this, [this] { banner_.dismiss(UpdateBannerChoice::skip); });
    connect(later_, &QPushButton::clicked, this, [this] { banner_.dismiss(UpdateBannerChoice::later); });
    connect(install_, &QPushButton::clicked, this, [this] { banner_.dismiss(UpdateBannerChoice::install); });
    // Inside a dialog, an auto-default button becomes the default on gaining focus, which would
    // take that role from the install button.
    for (QPushButton* button : {skip_, later_, install_})
        button->setAutoDefault(false);
    install_->setDefault(true);

    colour();
    connect(&banner_, &UpdateBanner::offerChanged, this, &UpdateBannerView::sync);
    // Shows an offer made before this view existed, for which no signal would arrive.
    sync();
}

bool UpdateBannerView::showNotes() const
{
    // The popover pointer clears itself when the popover is destroyed, so null means closed as
    // well.
    return popover_ && popover_->isVisible();
}

void UpdateBannerView::sync()
{
    const std::optional<UpdateBanner::Offer>& offer = banner_.offer();
    icon_->setVisible(offer.has_value());
    description_->setVisible(offer.has_value());
    // Without an offer the list is empty, so the same four lines below hide every button.
    const QList<UpdateBannerAction> actions = offer ? offer->actions() : QList<UpdateBannerAction>();
    whatsNew_->setVisible(actions.contains(UpdateBannerAction::whatsNew));
    skip_->setVisible(actions.contains(UpdateBannerAction::skip));
    later_->setVisible(actions.contains(UpdateBannerAction::later));
    install_->setVisible(actions.contains(UpdateBannerAction::install));
    // The old texts stay in the hidden widgets. The notes are closed by rejecting, because
    // accepting them would send an install choice to the banner.
    if (!offer) {
        if (popover_)
            popover_->reject();
        update();
        return;
    }
    description_->setTexts(availableTitle(offer->appName, offer->version),
                           youHaveVersionText(offer->currentVersion), versionText(offer->version));
    install_->setText(installButtonTitle(*offer));
    // A new text takes the button's key away: put it back.
    install_->setShortcut(bannerKey(Qt::Key_I));
    whatsNew_->setAccessibleDescription(whatsNewHint(offer->version));
    skip_->setAccessibleDescription(skipHint(offer->version));
    later_->setAccessibleDescription(laterHint());
    install_->setAccessibleDescription(installHint(offer->appName));
    update();
}

void UpdateBannerView::colour()
{
    // The icon is a fixed bitmap as tall as a line of text, so it has to be made again whenever
    // the font or palette changes.
    const int side = fontMetrics().height();
    icon_->setPixmap(Desktop::symbolIcon(Desktop::Symbol::arrowDownCircle, Desktop::secondaryTextColor(palette()))
                         .pixmap(QSize(side, side), devicePixelRatioF()));
    // Filled with the accent colour.
    QPalette accent = install_->palette();
    accent.setColor(QPalette::Button, palette().color(QPalette::Highlight));
    accent.setColor(QPalette::ButtonText, palette().color(QPalette::HighlightedText));
    // This palette belongs to the button alone, so setting it does not bring a PaletteChange back
    // to this view and start a loop.
    install_->setPalette(accent);
}

void UpdateBannerView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        colour();
    QWidget::changeEvent(event);
}

void UpdateBannerView::paintEvent(QPaintEvent*)
{
    // sync() hides the children but not the view itself, so the background and divider must be
    // left out here.
    if (!banner_.offer())
        return;
    QPainter painter(this);
    // A bar a shade apart from the window, with a divider along its bottom.
    const QColor window = palette().color(QPalette::Window);
    // The factors are percentages of brightness: a dark window of value 50 becomes 60, a light one
    // of 240 becomes about 230.
    painter.fillRect(rect(), Desktop::isDark(palette()) ? window.lighter(120) : window.darker(104));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(rect().bottomLeft(), rect().bottomRight());
}

void UpdateBannerView::whatsNew()
{
    const std::optional<UpdateBanner::Offer>& offer = banner_.offer();
    if (!offer)
        return;
    // The address is opened only when the notes are empty. With neither notes nor address, the
    // popover still opens.
    if (offer->notes.isEmpty() && offer->notesURL) {
        Desktop::openURL(*offer->notesURL);
        return;
    }
    // At most one popover exists at a time; deleting a null pointer on the first call does
    // nothing.
    delete popover_.data();
    popover_ = new ReleaseNotesPopover(*offer, this);
    connect(popover_, &QDialog::accepted, this, [this] { banner_.dismiss(UpdateBannerChoice::install); });
    popover_->popUp(*whatsNew_);
}

} // namespace update_banner
