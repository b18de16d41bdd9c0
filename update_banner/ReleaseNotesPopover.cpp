#include "update_banner/ReleaseNotesPopover.h"

#include "Platform/Desktop/LinkButton.h"
#include "Platform/Desktop/OpenURL.h"
#include "Platform/Desktop/TextStyle.h"
#include "update_banner/Texts.h"
#include "update_banner/UpdateBannerView.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace update_banner {

namespace {

constexpr int popoverWidth = 380;
constexpr int margin = 14;
constexpr int notesMaximumHeight = 320;

} // namespace

ReleaseNotesPopover::ReleaseNotesPopover(const UpdateBanner::Offer& offer, QWidget* parent)
    : QDialog(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("ReleaseNotesPopover"));
    setFixedWidth(popoverWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(10);

    auto* heading = new QLabel(whatsNewInTitle(offer.appName, offer.version), this);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(Desktop::textFont(Desktop::TextStyle::headline, font()));
    column->addWidget(heading);

    // Feed text: plain, never read as markup.
    auto* notes = new QTextEdit(this);
    notes->setObjectName(QStringLiteral("ReleaseNotes"));
    notes->setReadOnly(true);
    notes->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    notes->setFrameShape(QFrame::NoFrame);
    notes->viewport()->setAutoFillBackground(false);
    notes->setFont(Desktop::textFont(Desktop::TextStyle::callout, font()));
    notes->setPlainText(offer.notes);
    notes->document()->setDocumentMargin(0);
    notes->document()->setTextWidth(popoverWidth - 2 * margin);
    notes->setFixedHeight(std::min(int(std::ceil(notes->document()->size().height())), notesMaximumHeight));
    notes->setAccessibleName(whatsNewInTitle(offer.appName, offer.version));
    column->addWidget(notes);

    auto* row = new QHBoxLayout;
    if (offer.notesURL) {
        QAbstractButton* open = Desktop::linkButton(openReleaseNotesTitle(), this);
        connect(open, &QAbstractButton::clicked, this, [url = *offer.notesURL] { Desktop::openURL(url); });
        row->addWidget(open);
    }
    row->addStretch(1);
    auto* close = new QPushButton(closeTitle(), this);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(close);
    auto* install = new QPushButton(installButtonTitle(offer), this);
    install->setObjectName(QStringLiteral("ReleaseNotesInstall"));
    install->setDefault(true);
    connect(install, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(install);
    column->addLayout(row);
}

void ReleaseNotesPopover::popUp(const QWidget& anchor)
{
    adjustSize();
    const QPoint below = anchor.mapToGlobal(QPoint(anchor.width() / 2, anchor.height()));
    QRect frame(QPoint(below.x() - width() / 2, below.y()), size());
    if (const QScreen* screen = anchor.screen()) {
        const QRect room = screen->availableGeometry();
        frame.moveLeft(std::clamp(frame.left(), room.left(), std::max(room.left(), room.right() - width() + 1)));
    }
    move(frame.topLeft());
    show();
}

void ReleaseNotesPopover::paintEvent(QPaintEvent*)
{
    // A popup has no frame of its own: an edge keeps it apart from the window under it.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace update_banner
