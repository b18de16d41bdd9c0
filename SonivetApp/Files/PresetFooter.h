#pragma once

#include <QWidget>

class QLabel;

namespace Desktop {
class SymbolView;
} // namespace Desktop

namespace SonivetApp {

class AppModel;

// Under the list: the chosen preset (its rule, summary, caution and source)
// and, while files are listed, how many there are, how many pass and fail,
// and whether measuring or fixing is under way.
class PresetFooter : public QWidget {
    Q_OBJECT
public:
    explicit PresetFooter(AppModel& model, QWidget* parent = nullptr);

    QLabel* nameLabel() const { return name_; }
    QLabel* ruleLabel() const { return rule_; }
    QLabel* summaryLabel() const { return summary_; }
    QLabel* cautionLabel() const { return caution_; }
    QLabel* sourceLabel() const { return source_; }
    QWidget* totals() const { return totals_; }
    QLabel* countLabel() const { return count_; }
    QLabel* passLabel() const { return pass_; }
    QLabel* failLabel() const { return fail_; }
    QLabel* activityLabel() const { return activity_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showPreset();
    void showTotals();

    AppModel& model_;
    QLabel* name_;
    QLabel* rule_;
    QLabel* summary_;
    QWidget* cautionRow_;
    Desktop::SymbolView* cautionIcon_;
    QLabel* caution_;
    QLabel* sourceTitle_;
    QLabel* source_;
    QWidget* totals_;
    QLabel* count_;
    Desktop::SymbolView* passIcon_;
    QLabel* pass_;
    Desktop::SymbolView* failIcon_;
    QLabel* fail_;
    QLabel* activity_;
};

} // namespace SonivetApp
