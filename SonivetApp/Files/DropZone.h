#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace Desktop {
class SymbolView;
} // namespace Desktop

namespace SonivetApp {

class AppModel;

// Stands in for the results table while the list is empty: invites the first
// files and shows when a drag hovers. It accepts no drop itself; the Files
// view's drop handling covers it and reports the hover through the model.
class DropZone : public QWidget {
    Q_OBJECT
public:
    explicit DropZone(AppModel& model, QWidget* parent = nullptr);

    QPushButton* chooseButton() const { return choose_; }
    QLabel* explanation() const { return explanation_; }
    Desktop::SymbolView* icon() const { return icon_; }
    // The colour of the dashed border now.
    QColor borderColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showModel();

    AppModel& model_;
    Desktop::SymbolView* icon_;
    QLabel* title_;
    QLabel* explanation_;
    QPushButton* choose_;
    QLabel* formats_;
};

} // namespace SonivetApp
