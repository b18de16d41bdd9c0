#pragma once

class QImage;
class QPainter;
class QRectF;

namespace Vantro {

// Draws an opaque image in premultiplied ARGB stretched over a rectangle,
// each pixel taking its nearest cell: the very pixels QPainter's raster
// engine writes for drawImage without smoothing. Where the painter lets
// pixels be written directly, a row that takes the same cells as the row
// above is copied from it, not sampled again: a spectrogram's few hundred
// rows fill a plot three to eight times as tall. Elsewhere QPainter draws it.
void drawStretched(QPainter& painter, const QRectF& rect, const QImage& image);

} // namespace Vantro
