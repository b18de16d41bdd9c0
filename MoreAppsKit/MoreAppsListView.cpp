/*
 * Builds a scrolling column from the list's entries: a panel of clickable rows with a footer
 * below. The list owns the data; the view fills the rows once when made and again on each
 * appsChanged. Coming on screen starts a refresh, whose result returns through that same signal.
 * Addresses are worked out while the rows are built, so a click only opens what its row already
 * holds.
 */
#include "MoreAppsKit/MoreAppsListView.h"

#include "MoreAppsKit/Hosts.h"
#include "MoreAppsKit/MoreAppsList.h"
#include "MoreAppsKit/MoreAppsRow.h"
#include "MoreAppsKit/MoreAppsValidator.h"
#include "MoreAppsKit/Texts.h"
#include "Platform/Desktop/AdaptiveColor.h"
#include "Platform/Desktop/TextStyle.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace MoreAppsKit {

namespace {

// The rows' grouped backdrop: a rounded panel in the fields' colour.
class Section : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor edge = palette().color(QPalette::WindowText);
        edge.setAlphaF(0.12f);
        p.setPen(edge);
        p.setBrush(palette().color(QPalette::Base));
        // The half-pixel inset puts the one-pixel outline on pixel centres; without it the line
        // would straddle two pixels and be cut at the widget's edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

MoreAppsLoader defaultLoader()
{
    return MoreAppsLoader{MoreAppsLoader::builtInFeeds(), MoreAppsLoader::defaultCacheDirectory(),
                          MoreAppsLoader::moduleBundled, [] { return QDateTime::currentDateTimeUtc(); },
                          MoreAppsLoader::sessionTransport()};
}

MoreAppsRow* rowOpening(const QUrl& url, MoreAppsRow* row)
{
    // With the row as context the connection ends with the row, so rebuild() can delete rows
    // without disconnecting them.
    QObject::connect(row, &QAbstractButton::clicked, row, [url] { QDesktopServices::openUrl(url); });
    return row;
}

} // namespace

QUrl seeAllMacAppsURL(const QString& utmSource)
{
    // The source is placed in the query as it stands, so anything but a slug is replaced.
    const QString source = MoreAppsValidator::isSlug(utmSource) ? utmSource : QStringLiteral("mac-app");
    QUrl url(QStringLiteral("https://%1/mac").arg(makerDomain));
    url.setQuery(QStringLiteral("utm_source=%1&utm_medium=mac-app&utm_campaign=more-apps&utm_content=all").arg(source));
    return url;
}

// Makes a list that uses the process memo and hands it to the other constructor, which becomes its
// owner.
MoreAppsListView::MoreAppsListView(const MoreAppsConfig& config, QWidget* parent)
    : MoreAppsListView(new MoreAppsList(config, defaultLoader(), true), parent)
{
}

// `rows_` is built on `section_`, so the members must keep their declared order: section first,
// then layout.
MoreAppsListView::MoreAppsListView(MoreAppsList* list, QWidget* parent)
    : QScrollArea(parent), list_(list), section_(new Section), rows_(new QVBoxLayout(section_)),
      footer_(new QLabel)
{
    // From here on the list is deleted with the view, so the caller must not delete it or share it
    // with a second view.
    list_->setParent(this);
    setObjectName(QStringLiteral("moreAppsList"));
    // The content takes the viewport's width, which lets the footer wrap and makes a horizontal
    // bar needless.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    rows_->setContentsMargins(4, 4, 4, 4);
    rows_->setSpacing(0);
    footer_->setObjectName(QStringLiteral("moreAppsFooter"));
    footer_->setTextFormat(Qt::PlainText);
    footer_->setWordWrap(true);
    footer_->setFont(Desktop::textFont(Desktop::TextStyle::caption, font()));
    tintFooter();
    footer_->setText(moreAppsFooterText(list_->config().isDirect));

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(6);
    column->addWidget(section_);
    column->addWidget(footer_);
    // The stretch takes up spare height, so a short list stays at the top instead of spreading
    // out.
    column->addStretch(1);
    setWidget(content);

    // The list was filled in its own constructor, before anything could connect, so the first rows
    // need this direct call.
    rebuild();
    connect(list_, &MoreAppsList::appsChanged, this, &MoreAppsListView::rebuild);
}

void MoreAppsListView::rebuild()
{
    // takeAt() gives back only the layout item and leaves the widget alive under the section, so
    // both are deleted; it returns null once the layout is empty, which ends the loop.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const MoreAppsConfig& config = list_->config();
    const QString& language = moreAppsLanguage();
    for (const MoreAppsEntry& app : list_->apps()) {
        const std::optional<QUrl> link = app.link(config.utmSource);
        // An entry whose address does not parse gets no row, so there can be fewer rows than
        // entries.
        if (!link)
            continue;
        // An unknown symbol name falls back to the general application icon, so a feed may name
        // symbols this build lacks.
        auto* row = rowOpening(*link, new MoreAppsRow(Desktop::symbolNamed(app.symbol).value_or(Desktop::Symbol::appFill),
                                                      app.tint, app.localizedName(language),
                                                      app.localizedDetail(language)));
        row->setObjectName(QStringLiteral("moreAppsRow"));
        row->setAccessibleName(moreAppsOpensLabel(app));
        row->setAccessibleDescription(app.localizedDetail(language));
        rows_->addWidget(row);
    }
    if (config.isDirect) {
        const QString title = text(QT_TRANSLATE_NOOP("MoreAppsKit", "See all Mac apps on %1")).arg(makerDomain);
        auto* row = rowOpening(seeAllMacAppsURL(config.utmSource),
                               new MoreAppsRow(Desktop::Symbol::squareGrid2x2Fill, QStringLiteral("gray"), title, {}));
        row->setObjectName(QStringLiteral("seeAllMacAppsRow"));
        row->setAccessibleName(title);
        rows_->addWidget(row);
    }
    // Counts rows, not entries: one entry with an unusable link and no see-all row gives 0, and
    // the empty panel is hidden.
    section_->setVisible(rows_->count() > 0);
}

void MoreAppsListView::tintFooter()
{
    QPalette dimmed = footer_->palette();
    // The colour comes from the view's palette, not the label's, so repeated calls do not dim an
    // already dimmed colour.
    dimmed.setColor(QPalette::WindowText, Desktop::secondaryTextColor(palette()));
    footer_->setPalette(dimmed);
}

void MoreAppsListView::changeEvent(QEvent* event)
{
    QScrollArea::changeEvent(event);
    // The label's own palette overrides the inherited text colour, so it must be set again on a
    // theme change. Setting it sends the event to the label, not to this view, so this does not
    // loop.
    if (event->type() == QEvent::PaletteChange)
        tintFooter();
}

void MoreAppsListView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    // Runs on every show, not just the first; refresh() itself does nothing when the host does not
    // allow the network.
    list_->refresh();
}

} // namespace MoreAppsKit
