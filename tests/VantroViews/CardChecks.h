#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

class QObject;
class QWidget;

// Checks shared by the inspector cards' tests.
namespace CardChecks {

// The inspector column's width less its margins: the width a card is shown at.
inline constexpr int cardWidth = 306;

// What assistive technologies name each of the card's focusable controls, in
// tab order: the label that names it (a combo box's name is its current item)
// or else its own name.
QStringList focusableNames(QWidget& card);

// Every object below `root`, once objects due for deletion are gone: equal
// lists before and after model changes mean nothing was made or destroyed.
QList<QObject*> descendants(const QObject& root);

// `colour` at `opacity` laid over `background`, as a painter blends it.
QColor over(const QColor& background, const QColor& colour, double opacity);

// The widget alone, without what lies behind it.
QImage picture(QWidget& widget);

// Builds a card under the light and then the dark test palette, shows it at
// the card width and saves <name>-light.png and <name>-dark.png.
void pictures(const std::function<std::unique_ptr<QWidget>()>& make, const std::string& name);

} // namespace CardChecks
