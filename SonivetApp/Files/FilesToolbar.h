#pragma once

#include <QWidget>

class QComboBox;
class QToolButton;

namespace SonivetApp {

class AppModel;

// The toolbar controls of Files mode: the preset picker, Add Files, Fix and
// Export. Each reads the model and calls one of its operations.
class FilesToolbar : public QWidget {
    Q_OBJECT
public:
    explicit FilesToolbar(AppModel& model, QWidget* parent = nullptr);

    QComboBox* presetPicker() const { return preset_; }
    QToolButton* addButton() const { return add_; }
    QToolButton* fixButton() const { return fix_; }
    QToolButton* exportButton() const { return export_; }

    // The text of a preset in the picker.
    static QString presetTitle(const std::string& id);

protected:
    void changeEvent(QEvent* event) override;

private:
    void showModel();
    // The symbols are drawn in the palette's button text colour.
    void showIcons();

    AppModel& model_;
    QComboBox* preset_;
    QToolButton* add_;
    QToolButton* fix_;
    QToolButton* export_;
};

} // namespace SonivetApp
