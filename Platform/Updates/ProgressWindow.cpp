/*
 * Shows a step as a bar that is busy after begin and turns into a measured one with the first
 * setFraction.
 */
#include "Platform/Updates/ProgressWindow.h"

#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <cmath>

namespace Updates {

namespace {
constexpr int barSteps = 1000;
}

ProgressWindow::ProgressWindow(QWidget* parent)
    : Window(parent)
    , bar_(new QProgressBar)
    , detail_(new QLabel)
{
    bar_->setTextVisible(false);
    detail_->setTextFormat(Qt::PlainText);
    addBody(bar_);
    addBody(detail_);
    begin({});
}

void ProgressWindow::begin(const QString& heading)
{
    setHeading(heading);
    // Equal bounds make QProgressBar show a busy indicator.
    bar_->setRange(0, 0);
    detail_->clear();
}

void ProgressWindow::setFraction(double fraction)
{
    bar_->setRange(0, barSteps);
    // 0.4567 becomes step 457 of 1000; fractions beyond 0 and 1 stop at the ends.
    bar_->setValue(int(std::lround(std::clamp(fraction, 0.0, 1.0) * barSteps)));
}

void ProgressWindow::setDetail(const QString& detail)
{
    detail_->setText(detail);
}

} // namespace Updates
