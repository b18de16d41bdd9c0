#include "SonivetApp/Shell/HelpView.h"

#include "SonivetApp/Files/AppModel.h"
#include "SonivetApp/Shell/FilesHelp.h"
#include "SonivetApp/Shell/ProductConstants.h"
#include "Platform/Desktop/SymbolView.h"

#include "Platform/Desktop/OpenURL.h"
#include "Platform/Desktop/TextStyle.h"
#include "Platform/Desktop/SheetText.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace SonivetApp {
namespace {

constexpr int rowHeight = 28;
// Where a row keeps its page: the case (0 Files, 1 Live) and the topic.
constexpr int caseRole = Qt::UserRole;
constexpr int topicRole = Qt::UserRole + 1;

template<typename Topic>
QList<HelpPage> pagesOf()
{
    QList<HelpPage> pages;
    for (const Topic topic : Platform::allCases<Topic>())
        pages.append({topic});
    return pages;
}

bool linksOnlineHelp(const HelpPage& page)
{
    return page == HelpPage::files(FilesTopic::start) || page == HelpPage::live(Vantro::HelpTopic::trouble);
}

bool isRow(const QTreeWidgetItem* item)
{
    return item->data(0, caseRole).isValid();
}

HelpPage pageOf(const QTreeWidgetItem* item)
{
    const int topic = item->data(0, topicRole).toInt();
    if (item->data(0, caseRole).toInt() == 0)
        return HelpPage::files(static_cast<FilesTopic>(topic));
    return HelpPage::live(static_cast<Vantro::HelpTopic>(topic));
}

} // namespace

HelpView::HelpView(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), sidebar_(new QTreeWidget(this)), page_(new QScrollArea(this))
{
    sidebar_->setFrameShape(QFrame::NoFrame);
    sidebar_->setHeaderHidden(true);
    sidebar_->setRootIsDecorated(false);
    sidebar_->setIndentation(0);
    sidebar_->setIconSize({16, 16});
    sidebar_->setSelectionMode(QAbstractItemView::SingleSelection);
    sidebar_->viewport()->setBackgroundRole(QPalette::Window);
    addSection(tr("Files"), pagesOf<FilesTopic>());
    addSection(tr("Live"), pagesOf<Vantro::HelpTopic>());
    paintSidebar();

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    divider->setFixedWidth(1);

    page_->setFrameShape(QFrame::NoFrame);
    page_->setWidgetResizable(true);
    page_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    page_->setBackgroundRole(QPalette::Base);
    buildColumn();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The sidebar's 240 px, its rows inset from the window's edge; wider when
    // a larger font makes its titles so.
    auto* pane = new QWidget(this);
    auto* inset = new QVBoxLayout(pane);
    inset->setContentsMargins(8, 4, 8, 0);
    int widest = 0;
    for (int i = 0; i < sidebar_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = sidebar_->topLevelItem(i);
        widest = std::max(widest, QFontMetrics(item->font(0)).horizontalAdvance(item->text(0)));
    }
    // The icon, the row's margins either side of it and of the title, and a
    // little room for the title's last letter.
    const int margin = sidebar_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, sidebar_) + 1;
    const int rowChrome = sidebar_->iconSize().width() + 4 * margin + 6;
    pane->setFixedWidth(std::max(240, widest + rowChrome + 2 * sidebar_->frameWidth() + 16));
    inset->addWidget(sidebar_);
    row->addWidget(pane);
    row->addWidget(divider);
    row->addWidget(page_, 1);
    setMinimumSize(720, 460);

    connect(sidebar_, &QTreeWidget::itemSelectionChanged, this, &HelpView::takeSelection);
    connect(&model_, &AppModel::helpPageChanged, this, &HelpView::followPage);
    followPage();
}

// The page's column: its title with the symbol, the paragraphs (added as
// pages need them) and the link to the online help.
void HelpView::buildColumn()
{
    auto* column = new QWidget;
    column->setMaximumWidth(680);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(24, 24, 24, 24);
    stack->setSpacing(14);

    QFont titleFont = Desktop::textFont(Desktop::TextStyle::title, font());
    titleFont.setBold(true);
    title_ = Desktop::paragraph(new QLabel(column), {});
    title_->setFont(titleFont);
    const int side = QFontMetrics(titleFont).height();
    symbol_ = new Desktop::SymbolView(Desktop::Symbol::command, Desktop::primaryTint(), side, column);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(symbol_, 0, Qt::AlignTop);
    heading->addWidget(title_, 1);
    stack->addLayout(heading);

    onlineHelp_ = new QPushButton(tr("Open the Online Help Page"), column);
    connect(onlineHelp_, &QPushButton::clicked, this, [] { Desktop::openURL(productPageURL()); });
    stack->addWidget(onlineHelp_, 0, Qt::AlignLeft);
    stack->addStretch(1);

    page_->setWidget(column);
    column->setAutoFillBackground(false);
}

// One flat list, each header a row of its own above its pages: a header
// that held its pages would take them out of reach with it.
void HelpView::addSection(const QString& header, const QList<HelpPage>& pages)
{
    const bool first = sidebar_->topLevelItemCount() == 0;
    auto* section = new QTreeWidgetItem(sidebar_, {header});
    // Out of reach of clicks and arrow keys, so only a page is ever chosen.
    section->setFlags(Qt::NoItemFlags);
    QFont font = Desktop::textFont(Desktop::TextStyle::caption, sidebar_->font());
    font.setWeight(QFont::DemiBold);
    section->setFont(0, font);
    // The gap before a section sits above its header.
    section->setSizeHint(0, {0, rowHeight + (first ? 0 : 8)});
    section->setTextAlignment(0, Qt::AlignLeft | Qt::AlignBottom);
    for (const HelpPage& page : pages) {
        auto* item = new QTreeWidgetItem(sidebar_, {helpLabel(page).title});
        item->setData(0, caseRole, int(page.topic.index()));
        item->setData(0, topicRole, std::visit([](auto topic) { return int(topic); }, page.topic));
        item->setSizeHint(0, {0, rowHeight});
    }
}

// The colours follow the palette: headers in the secondary tone, symbols in
// the accent, or in the selected text's colour on the accent of a selected row.
void HelpView::paintSidebar()
{
    const QColor accent = Desktop::accentTint()(palette());
    const QColor selected = palette().color(QPalette::HighlightedText);
    for (int i = 0; i < sidebar_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = sidebar_->topLevelItem(i);
        if (isRow(item))
            item->setIcon(0, Desktop::symbolIcon(helpLabel(pageOf(item)).symbol, accent, selected));
        else
            item->setForeground(0, Desktop::secondaryTint()(palette()));
    }
}

void HelpView::followPage()
{
    selectPage();
    showPage();
}

void HelpView::selectPage()
{
    const QSignalBlocker blocker(sidebar_);
    for (int i = 0; i < sidebar_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = sidebar_->topLevelItem(i);
        if (isRow(item) && pageOf(item) == model_.helpPage())
            sidebar_->setCurrentItem(item);
    }
}

// A row chosen becomes the model's page; a selection of no page (a click
// beside the rows, a deselecting click) leaves the page as it was.
void HelpView::takeSelection()
{
    const QList<QTreeWidgetItem*> selected = sidebar_->selectedItems();
    if (selected.size() == 1 && isRow(selected.front()))
        model_.setHelpPage(pageOf(selected.front()));
    else
        selectPage();
}

// The column is made once and its texts changed in place: a page made anew
// on every switch spent most of the switch making and styling widgets.
void HelpView::showPage()
{
    const HelpPage& page = model_.helpPage();
    const HelpLabel label = helpLabel(page);
    title_->setText(label.title);
    symbol_->setSymbol(label.symbol);

    const QStringList texts = helpParagraphs(page);
    auto* stack = static_cast<QVBoxLayout*>(page_->widget()->layout());
    // Showing a label lays its column out at once: off until all have changed,
    // so the column is laid out once, not once per label shown.
    stack->setEnabled(false);
    while (pool_.size() < texts.size()) {
        QLabel* paragraph = Desktop::paragraph(new QLabel(page_->widget()), {});
        paragraph->setTextInteractionFlags(Qt::TextSelectableByMouse);
        stack->insertWidget(stack->indexOf(onlineHelp_), paragraph);
        pool_.append(paragraph);
    }
    for (qsizetype i = 0; i < pool_.size(); ++i) {
        pool_[i]->setText(i < texts.size() ? texts[i] : QString());
        pool_[i]->setVisible(i < texts.size());
    }
    paragraphs_ = pool_.first(texts.size());
    onlineHelp_->setVisible(linksOnlineHelp(page));
    stack->setEnabled(true);
    stack->invalidate();
    page_->verticalScrollBar()->setValue(0);
}

void HelpView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        paintSidebar();
}

} // namespace SonivetApp
