/*
 * Draws one line of text that gives way to a shorter wording when its width runs short. New texts,
 * a resize and a font change all lead to choose(), which measures the texts, keeps the result in
 * candidate_, sets the accessible name to match and requests a repaint. paintEvent() trusts
 * candidate_ and does not test the fit again, so whatever changes a width has to go through
 * choose() first.
 */
#include "update_banner/UpdateBannerDescription.h"

#include "Platform/Desktop/AdaptiveColor.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace update_banner {

namespace {

// Between the title and the current version.
constexpr int gap = 4;

} // namespace

UpdateBannerDescription::UpdateBannerDescription(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("UpdateBannerDescription"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void UpdateBannerDescription::setTexts(const QString& title, const QString& currentVersion, const QString& version)
{
    title_ = title;
    currentVersion_ = currentVersion;
    version_ = version;
    // The size hint depends on the texts, so the layout has to ask again. choose() still runs
    // directly, because an unchanged size would bring no resize event.
    updateGeometry();
    choose();
}

QFont UpdateBannerDescription::mediumFont() const
{
    QFont medium = font();
    medium.setWeight(QFont::Medium);
    return medium;
}

int UpdateBannerDescription::titleWidth() const
{
    return QFontMetrics(mediumFont()).horizontalAdvance(title_);
}

int UpdateBannerDescription::currentVersionWidth() const
{
    return fontMetrics().horizontalAdvance(currentVersion_);
}

QSize UpdateBannerDescription::sizeHint() const
{
    return {titleWidth() + gap + currentVersionWidth(), QFontMetrics(mediumFont()).height()};
}

QSize UpdateBannerDescription::minimumSizeHint() const
{
    // It gives up width down to nothing; the last wording is then cut short.
    return {0, QFontMetrics(mediumFont()).height()};
}

void UpdateBannerDescription::resizeEvent(QResizeEvent*)
{
    choose();
}

void UpdateBannerDescription::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        choose();
    }
    QWidget::changeEvent(event);
}

void UpdateBannerDescription::choose()
{
    const int title = titleWidth();
    // With a title 120 wide and a current version 60 wide, both need 184: at 184 both show, at 183
    // only the title, and at 119 the version.
    if (title + gap + currentVersionWidth() <= width())
        candidate_ = Candidate::titleAndCurrentVersion;
    else if (title <= width())
        candidate_ = Candidate::title;
    else
        candidate_ = Candidate::version;
    switch (candidate_) {
    case Candidate::titleAndCurrentVersion:
        setAccessibleName(title_ + QLatin1Char(' ') + currentVersion_);
        break;
    case Candidate::title:
        setAccessibleName(title_);
        break;
    case Candidate::version:
        setAccessibleName(version_);
        break;
    }
    update();
}

void UpdateBannerDescription::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFont medium = mediumFont();
    painter.setFont(medium);
    painter.setPen(palette().color(QPalette::WindowText));
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    // Only this wording can be wider than the widget, as the other two are chosen only when they
    // fit.
    if (candidate_ == Candidate::version) {
        painter.drawText(rect(), flags, QFontMetrics(medium).elidedText(version_, Qt::ElideRight, width()));
        return;
    }
    painter.drawText(rect(), flags, title_);
    if (candidate_ == Candidate::titleAndCurrentVersion) {
        painter.setFont(font());
        painter.setPen(Desktop::secondaryTextColor(palette()));
        painter.drawText(rect().adjusted(titleWidth() + gap, 0, 0, 0), flags, currentVersion_);
    }
}

} // namespace update_banner
