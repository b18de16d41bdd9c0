#pragma once

#include <QColor>

// The eight colours of every Live picture, the same under light and dark
// desktop themes. A fainter colour is one of these with an opacity applied
// where it is used.
namespace Vantro::DisplayPalette {

const QColor& background();
const QColor& grid();
const QColor& channel1();
const QColor& channel2();
const QColor& reference();
const QColor& timeCursor();
const QColor& levelCursor();
const QColor& trigger();

// channel1 for channel 0, channel2 for channel 1.
const QColor& channel(int index);

// A colour of the palette at an opacity, where a drawing uses it fainter.
QColor faded(QColor colour, double opacity);

// The same colour at that opacity laid over the background, opaque: what a
// faint line drawn straight onto the background shows. QPainter strokes an
// opaque set of lines piece by piece, but a translucent one as one path so that
// crossings do not darken, which for a long trace costs tens of milliseconds.
QColor onBackground(const QColor& colour, double opacity);

} // namespace Vantro::DisplayPalette
