#pragma once

#include "Platform/Updates/Window.h"

class QLabel;
class QProgressBar;

namespace Updates {

// A step that takes time: checking, downloading, preparing or installing,
// with a bar (busy until a total is known) and a line of detail.
class ProgressWindow : public Window {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* parent = nullptr);

    // Back to a busy bar under a new heading.
    void begin(const QString& heading);
    void setFraction(double fraction);
    void setDetail(const QString& detail);

private:
    QProgressBar* bar_;
    QLabel* detail_;
};

} // namespace Updates
