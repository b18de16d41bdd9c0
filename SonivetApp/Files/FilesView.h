#pragma once

#include "SonivetApp/Files/FilesToolbar.h"

#include <QPointer>
#include <QWidget>

#include <QMessageBox>
class QStackedWidget;

namespace SonivetApp {

class AppModel;
class DropZone;
class NoticeBar;
class PresetFooter;
class ResultsTable;

// Files mode in the main window: the notice bar, the drop zone or the results
// table, and the preset footer. It takes drops of files and folders, shows the
// model's alert, and names the chosen preset in the window's subtitle. Its toolbar
// controls live in the root view's toolbar while the view exists.
class FilesView : public QWidget {
    Q_OBJECT
public:
    explicit FilesView(AppModel& model, QWidget* parent = nullptr);
    ~FilesView() override;

    FilesToolbar* toolbar() const { return toolbar_; }
    NoticeBar* noticeBar() const { return notice_; }
    DropZone* dropZone() const { return dropZone_; }
    // Made when the list first has files, so a launch into an empty list skips it; null until then.
    ResultsTable* resultsTable() const { return table_; }
    PresetFooter* footer() const { return footer_; }
    // The alert on show, if any.
    QMessageBox* alertBox() const { return alertBox_; }
    // Whether the frame that marks a drag over a non-empty list shows.
    bool dropFrameShown() const;

    // The window's subtitle: the chosen preset's name.
    QString subtitle() const;

signals:
    void subtitleChanged();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showItems();
    void showNotice();
    void showAlert();

    AppModel& model_;
    QPointer<FilesToolbar> toolbar_;
    NoticeBar* notice_;
    QStackedWidget* content_;
    DropZone* dropZone_;
    ResultsTable* table_ = nullptr;
    PresetFooter* footer_;
    QWidget* dropFrame_;
    QPointer<QMessageBox> alertBox_;
};

} // namespace SonivetApp
