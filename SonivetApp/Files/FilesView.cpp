#include "SonivetApp/Files/FilesView.h"

#include "SonivetApp/Files/AppModel.h"
#include "SonivetApp/Files/DropZone.h"
#include "SonivetApp/Files/FilesToolbar.h"
#include "SonivetApp/Files/NoticeBar.h"
#include "SonivetApp/Files/PresetFooter.h"
#include "SonivetApp/Files/ResultsTable.h"
#include "Platform/Desktop/Tint.h"

#include "Platform/Desktop/MessageText.h"
#include "Platform/Desktop/PathText.h"

#include <QDragEnterEvent>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace SonivetApp {
namespace {

// The accent frame over a non-empty list while a drag hovers; clicks go through it.
class DropFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Desktop::accentTint()(palette()), 3));
        // Inset 4, stroked inside: the line's centre is a further half-width in.
        painter.drawRoundedRect(QRectF(rect()).adjusted(5.5, 5.5, -5.5, -5.5), 8.5, 8.5);
    }
};

} // namespace

FilesView::FilesView(AppModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      toolbar_(new FilesToolbar(model)),
      notice_(new NoticeBar(model, this)),
      content_(new QStackedWidget(this)),
      dropZone_(new DropZone(model, content_)),
      footer_(new PresetFooter(model, this)),
      dropFrame_(new DropFrame(this))
{
    setAcceptDrops(true);
    content_->addWidget(dropZone_);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(notice_);
    stack->addWidget(content_, 1);
    stack->addWidget(divider);
    stack->addWidget(footer_);

    dropFrame_->setAttribute(Qt::WA_TransparentForMouseEvents);
    dropFrame_->hide();

    connect(&model_, &AppModel::itemsChanged, this, &FilesView::showItems);
    connect(&model_, &AppModel::dropTargetedChanged, this, &FilesView::showItems);
    connect(&model_, &AppModel::noticeChanged, this, &FilesView::showNotice);
    connect(&model_, &AppModel::alertChanged, this, &FilesView::showAlert);
    connect(&model_, &AppModel::specIDChanged, this, &FilesView::subtitleChanged);
    showItems();
    showNotice();
    showAlert();
}

FilesView::~FilesView()
{
    // The toolbar controls sit in the root view's toolbar; they go with this view.
    delete toolbar_;
    if (alertBox_)
        alertBox_->deleteLater();
}

QString FilesView::subtitle() const
{
    return QString::fromStdString(model_.currentPreset().name);
}

bool FilesView::dropFrameShown() const
{
    return !dropFrame_->isHidden();
}

void FilesView::showItems()
{
    const bool empty = model_.items().empty();
    if (!empty && !table_) {
        table_ = new ResultsTable(model_, content_);
        content_->addWidget(table_);
        // Its Tab stop where it would stand had it been made with the drop zone:
        // after the zone's button, before the footer.
        QWidget::setTabOrder(dropZone_->chooseButton(), table_);
    }
    content_->setCurrentWidget(empty ? static_cast<QWidget*>(dropZone_) : table_);
    // With an empty list the drop zone shows the hover itself.
    dropFrame_->setVisible(model_.dropTargeted() && !empty);
    dropFrame_->raise();
}

void FilesView::showNotice()
{
    notice_->setVisible(model_.notice().has_value());
}

void FilesView::showAlert()
{
    if (alertBox_) {
        alertBox_->disconnect(this);
        alertBox_->close();
        alertBox_->deleteLater();
    }
    const auto& alert = model_.alert();
    if (!alert)
        return;
    auto* box = new QMessageBox(QMessageBox::NoIcon, QString::fromStdString(alert->title),
                                QString::fromStdString(alert->title), QMessageBox::Ok, this);
    box->setTextFormat(Qt::PlainText);
    Desktop::setMessage(*box, QString::fromStdString(alert->message));
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    const QUuid id = alert->id;
    // However the alert closes (OK, Escape, the window's close button) it is gone from the model.
    connect(box, &QMessageBox::finished, this, [this, id] {
        if (model_.alert() && model_.alert()->id == id)
            model_.setAlert(std::nullopt);
    });
    alertBox_ = box;
    box->open();
}

void FilesView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    model_.setDropTargeted(true);
}

void FilesView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void FilesView::dragLeaveEvent(QDragLeaveEvent*)
{
    model_.setDropTargeted(false);
}

void FilesView::dropEvent(QDropEvent* event)
{
    model_.setDropTargeted(false);
    std::vector<std::filesystem::path> paths;
    // Qt reads text/uri-list with its escapes kept, so each path comes out byte for byte.
    for (const QUrl& url : event->mimeData()->urls())
        if (auto path = Desktop::urlPath(url))
            paths.push_back(std::move(*path));
    event->acceptProposedAction();
    model_.add(paths);
}

void FilesView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    dropFrame_->setGeometry(rect());
}

} // namespace SonivetApp
