#pragma once

#include "Vantro/Components/Card.h"

#include "ScopeKit/ScopeSettings.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace Vantro {

class AppModel;
class NumberField;

// The scope's two pairs of cursors: time cursors t1 and t2, level cursors v1
// and v2 on a chosen channel, each switched on and typed exactly, and "Span One
// Period", which puts the time cursors one measured period apart. Follows the
// model's changes in place and writes only when the user acts.
class CursorCard : public Card {
    Q_OBJECT
public:
    explicit CursorCard(AppModel& model, QWidget* parent = nullptr);
    ~CursorCard() override;

    // t1 at the trigger point and t2 one period of the measured frequency after
    // it (channel 1's, else channel 2's), time cursors shown, in one setup
    // write; nothing without a finite, positive frequency.
    void spanOnePeriod();

    QCheckBox* timeBox() const { return showTime_; }
    QWidget* timeGroup() const { return timeGroup_; }
    NumberField* t1Field() const { return t1_; }
    NumberField* t2Field() const { return t2_; }
    QPushButton* spanButton() const { return span_; }
    QCheckBox* levelBox() const { return showLevel_; }
    QWidget* levelGroup() const { return levelGroup_; }
    QComboBox* measurePicker() const { return measure_; }
    NumberField* v1Field() const { return v1_; }
    NumberField* v2Field() const { return v2_; }
    QLabel* help() const { return help_; }

private:
    // One setup write with the cursors changed.
    void change(const std::function<void(ScopeKit::Cursors&)>& edit);
    void showCursors();
    void showUnit();
    void showChannels();
    void showFrequency();

    AppModel& model_;
    QCheckBox* showTime_;
    QWidget* timeGroup_;
    NumberField* t1_;
    NumberField* t2_;
    QPushButton* span_;
    QCheckBox* showLevel_;
    QWidget* levelGroup_;
    QWidget* measureRow_;
    QComboBox* measure_;
    NumberField* v1_;
    NumberField* v2_;
    QLabel* help_;
};

} // namespace Vantro
