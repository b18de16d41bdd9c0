#pragma once

#include "Vantro/Model/InputSource.h"

#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QPushButton;
class QVBoxLayout;

namespace Desktop {
class ChoiceCard;
} // namespace Desktop

namespace Vantro {

class AppModel;
class StepHeader;

// Live's first run in three steps: what Live is, how to connect signals safely
// (ticked before going on), and a start on the demo signals or an audio input.
// Neither the step nor the tick outlives the view; finishing records that the
// onboarding was seen and selects the chosen source.
class OnboardingView : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 600;

    OnboardingView(AppModel& model, std::function<void()> dismiss, QWidget* parent = nullptr);

    // 0 welcome, 1 safety, 2 choosing the source.
    int page() const { return page_; }
    // With the demo source, or with none to start a suitable audio input.
    void finish(const std::optional<InputSource>& source);

    StepHeader* header() const { return header_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* continueButton() const { return continue_; }
    QCheckBox* understoodBox() const { return understood_; }
    Desktop::ChoiceCard* demoCard() const { return demoCard_; }
    Desktop::ChoiceCard* inputCard() const { return inputCard_; }

private:
    // The steps' pages, made in the column that shows one at a time.
    QWidget* makeWelcome(QWidget* parent);
    QWidget* makeSafety(QWidget* parent);
    QWidget* makeChoice(QWidget* parent);
    void showPage(int page);

    AppModel& model_;
    std::function<void()> dismiss_;
    int page_ = 0;
    StepHeader* header_;
    QVBoxLayout* pages_;
    QCheckBox* understood_ = nullptr;
    Desktop::ChoiceCard* demoCard_ = nullptr;
    Desktop::ChoiceCard* inputCard_ = nullptr;
    QPushButton* back_;
    QPushButton* continue_;
};

} // namespace Vantro
