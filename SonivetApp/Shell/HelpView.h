#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QTreeWidget;

namespace Desktop {
class SymbolView;
} // namespace Desktop

namespace SonivetApp {

class AppModel;
struct HelpPage;

// The help pages of both modes: a sidebar with a row per page under "Files"
// and "Live", and the page the model's `helpPage` names, with its title, its
// paragraphs and, on two pages, a link to the online help. Choosing a row sets
// the model's page; every change of the page shows at once.
class HelpView : public QWidget {
    Q_OBJECT
public:
    explicit HelpView(AppModel& model, QWidget* parent = nullptr);

    QTreeWidget* sidebar() const { return sidebar_; }
    QScrollArea* page() const { return page_; }
    // The shown page's title, its paragraphs in order, and its link to the
    // online help (hidden on most pages).
    QLabel* pageTitle() const { return title_; }
    const QList<QLabel*>& paragraphs() const { return paragraphs_; }
    QPushButton* onlineHelpButton() const { return onlineHelp_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildColumn();
    void addSection(const QString& header, const QList<HelpPage>& pages);
    void paintSidebar();
    void followPage();
    void selectPage();
    void takeSelection();
    void showPage();

    AppModel& model_;
    QTreeWidget* sidebar_;
    QScrollArea* page_;
    QLabel* title_ = nullptr;
    Desktop::SymbolView* symbol_ = nullptr;
    QList<QLabel*> pool_;
    QList<QLabel*> paragraphs_;
    QPushButton* onlineHelp_ = nullptr;
};

} // namespace SonivetApp
