/*
 * Lets the user choose how mono files are counted and where fixed copies are saved. The widgets
 * hold no settings of their own: a user's change goes to the model, and showModel() copies the
 * model's state back into them. The model's change signals also lead to showModel(), so a change
 * made elsewhere shows here too. The constructor lays out the two groups, makes the connections
 * and then fills the widgets.
 */
#include "SonivetApp/Shell/GeneralTab.h"

#include "SonivetApp/Files/AppModel.h"
#include "SonivetApp/Files/ElidedLabel.h"
#include "SonivetApp/Shell/Explanation.h"

#include "Platform/Desktop/PathText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace SonivetApp {

// folderRow_ has to be built before folderPath_ and change_, which take it as their parent;
// members are built in the order the class declares them, whatever the order of this list. The
// widgets made without a parent get one from the layouts below.
GeneralTab::GeneralTab(AppModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      dualMono_(new QCheckBox(tr("Count mono files as dual mono (+3 dB)"))),
      destination_(new QComboBox),
      folderLabel_(new QLabel(tr("Folder"))),
      folderRow_(new QWidget),
      folderPath_(new ElidedLabel(folderRow_)),
      change_(new QPushButton(tr("Change…"), folderRow_))
{
    auto* measuring = new QGroupBox(tr("Measuring"), this);
    auto* measuringColumn = new QVBoxLayout(measuring);
    measuringColumn->addWidget(dualMono_);
    measuringColumn->addWidget(explanationLabel(
        tr("ITU-R BS.1770 measures a mono file as one channel. Some podcast tools count it as if it played from "
           "both speakers, which reads 3 dB louder. Leave this off unless your delivery spec says otherwise. "
           "Changing it measures the list again."),
        measuring));

    auto* copies = new QGroupBox(tr("Fixed copies"), this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    destination_->addItem(tr("Next to each original"));
    // The second entry starts blank because its text depends on the chosen folder; showModel()
    // writes it. Its position matters: index 1 means a folder there, and choose() treats only
    // index 0 as "next to each original".
    destination_->addItem(QString());
    form->addRow(tr("Save fixed copies"), destination_);
    auto* folderLine = new QHBoxLayout(folderRow_);
    folderLine->setContentsMargins(0, 0, 0, 0);
    // The stretch factor gives the path all the spare width, and the button keeps its natural
    // size.
    folderLine->addWidget(folderPath_, 1);
    folderLine->addWidget(change_);
    form->addRow(folderLabel_, folderRow_);
    auto* copiesColumn = new QVBoxLayout(copies);
    copiesColumn->addLayout(form);
    copiesColumn->addWidget(explanationLabel(
        tr("A fixed copy is named after its source file and the preset, as in “Episode 12 (Apple Podcasts).wav”. "
           "Nothing is ever overwritten: a number is added when the name is taken. WAV and AIFF keep their "
           "format, while MP3, AAC and FLAC files are saved as 24-bit WAV, ready to encode. Tags and metadata "
           "are not copied."),
        copies));

    auto* column = new QVBoxLayout(this);
    column->addWidget(measuring);
    column->addWidget(copies);
    column->addStretch(1);

    // The round trip ends by itself: when the model's signal leads back to setChecked() with the
    // value already shown, the check box emits nothing.
    connect(dualMono_, &QCheckBox::toggled, &model_, &AppModel::setDualMono);
    // activated comes only from the user, not from setCurrentIndex(), so showModel() can move the
    // picker without calling choose(). It also comes when the current entry is picked again, which
    // lets the user choose another folder from the list.
    connect(destination_, &QComboBox::activated, this, &GeneralTab::choose);
    connect(change_, &QPushButton::clicked, &model_, &AppModel::chooseOutputFolder);
    connect(&model_, &AppModel::dualMonoChanged, this, &GeneralTab::showModel);
    connect(&model_, &AppModel::outputFolderChanged, this, &GeneralTab::showModel);
    showModel();
}

void GeneralTab::choose(int index)
{
    if (index == 0)
        model_.setOutputFolder(std::nullopt);
    else
        model_.chooseOutputFolder();
    // A cancelled panel changed nothing, so the picker goes back to the model.
    showModel();
}

void GeneralTab::showModel()
{
    dualMono_->setChecked(model_.dualMono());
    const auto& folder = model_.outputFolder();
    // With the folder /srv/audio/Mixes the entry reads "In Mixes" and the row below shows the
    // whole path. With no folder it reads "In a folder…", index 0 is current and the row is
    // hidden.
    destination_->setItemText(1, folder ? tr("In %1").arg(Desktop::pathText(folder->filename()))
                                        : tr("In a folder…"));
    destination_->setCurrentIndex(folder ? 1 : 0);
    // The form's label and field are separate widgets, so both are hidden; otherwise the word
    // "Folder" would stand alone.
    folderLabel_->setVisible(bool(folder));
    folderRow_->setVisible(bool(folder));
    folderPath_->setFullText(folder ? Desktop::pathText(*folder) : QString());
}

} // namespace SonivetApp
