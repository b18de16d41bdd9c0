#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace SonivetApp {

class AppModel;
class ElidedLabel;

// The settings window's "Files" tab: dual mono, and where fixed copies go.
// Every control changes the Files model at once and follows it.
class GeneralTab : public QWidget {
    Q_OBJECT
public:
    explicit GeneralTab(AppModel& model, QWidget* parent = nullptr);

    QCheckBox* dualMonoBox() const { return dualMono_; }
    QComboBox* destinationPicker() const { return destination_; }
    // The "Folder" row's label and content, shown only while a folder is set.
    QLabel* folderLabel() const { return folderLabel_; }
    ElidedLabel* folderPath() const { return folderPath_; }
    QPushButton* changeButton() const { return change_; }

private:
    void showModel();
    void choose(int index);

    AppModel& model_;
    QCheckBox* dualMono_;
    QComboBox* destination_;
    QLabel* folderLabel_;
    QWidget* folderRow_;
    ElidedLabel* folderPath_;
    QPushButton* change_;
};

} // namespace SonivetApp
