/*
 * Draws a fixed set of vector symbols in a given colour at the size asked for, and wraps them as
 * icons. paintSymbol makes a transparent layer, scales it to a 16-unit grid, lets draw put the
 * symbol on it and copies the layer to the target. symbolIcon stores the symbol and its colours in
 * a PaintedIconEngine, which paints again for each size Qt requests. progressIcon uses the same
 * engine but paints a ring straight on the target. symbolNamed looks symbols up in a name table
 * that is separate from the drawing switch, so a new symbol needs an entry in both.
 */
#include "Platform/Desktop/Symbol.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <numbers>
#include <utility>

namespace Desktop {
namespace {

// Every symbol is drawn on a 16 × 16 grid scaled to the target square.
constexpr double grid = 16;

// Places eight corners on a circle round the grid's centre, the first at 22.5 degrees so that the
// shape stands on a flat side. The inset shortens the radius to the corners: 1.2 gives 6.8, which
// puts the flat sides about 6.28 from the centre.
QPolygonF octagon(double inset)
{
    QPolygonF points;
    const double r = grid / 2 - inset;
    for (int i = 0; i < 8; ++i) {
        const double angle = std::numbers::pi / 8 + i * std::numbers::pi / 4;
        points << QPointF(8 + r * std::cos(angle), 8 + r * std::sin(angle));
    }
    return points;
}

QPolygonF triangle()
{
    return QPolygonF{{QPointF(8, 1.5), QPointF(15, 14.5), QPointF(1, 14.5)}};
}

// A lightning bolt standing upright.
QPolygonF bolt()
{
    return QPolygonF{{QPointF(9.5, 0.5), QPointF(2.5, 9), QPointF(7, 9), QPointF(5.5, 15.5), QPointF(12.5, 6.5),
                      QPointF(8, 6.5)}};
}

// An arc of the circle round the centre from `start` through `span` degrees
// (counter-clockwise from three o'clock), with an arrowhead at its end.
void arrowArc(QPainter& p, double radius, double start, double span)
{
    const QRectF circle(8 - radius, 8 - radius, 2 * radius, 2 * radius);
    QPainterPath arc;
    arc.arcMoveTo(circle, start);
    arc.arcTo(circle, start, span);
    p.drawPath(arc);
    // A start of 160 and a span of -130 end at 30 degrees; with radius 5.8 the tip is then at
    // about (13.0, 5.1). The sine is subtracted because y grows downwards while the angles run
    // counter-clockwise.
    const double end = (start + span) * std::numbers::pi / 180;
    const QPointF tip(8 + radius * std::cos(end), 8 - radius * std::sin(end));
    // The tangent along which the arc leaves its end, in y-down coordinates.
    const double sign = span < 0 ? -1 : 1;
    // In the same example the sign is -1 and the result is (0.5, 0.87), pointing right and down,
    // which is the way a clockwise arc moves at 30 degrees.
    const QPointF along(-std::sin(end) * sign, -std::cos(end) * sign);
    // A quarter turn of the tangent, also of length one. The two barbs go 2.6 back and 2.2 to
    // either side of the tip, so both are about 3.4 long.
    const QPointF across(along.y(), -along.x());
    p.drawPolyline(QPolygonF{{tip - 2.6 * along + 2.2 * across, tip, tip - 2.6 * along - 2.2 * across}});
}

// Spreads the strokes evenly over `width` and centres each on y = 8. `scale` affects their heights
// alone, so a narrower waveform has to be given a smaller width as well.
void waveformLines(QPainter& p, double left, double width, double scale)
{
    static constexpr double heights[] = {3, 7, 11, 6, 9, 4, 7, 2};
    const double step = width / std::size(heights);
    for (size_t i = 0; i < std::size(heights); ++i) {
        // The half step centres each stroke in its share of the width. For a left edge of 1 and a
        // width of 14 the step is 1.75, the first stroke is at 1.875 and the last at 14.125.
        const double x = left + step * (i + 0.5);
        const double h = heights[i] * scale;
        p.drawLine(QPointF(x, 8 - h / 2), QPointF(x, 8 + h / 2));
    }
}

// Clears the brush so that the lens stays open, and leaves it cleared for whatever the caller
// draws next.
void magnifier(QPainter& p, QPointF centre, double radius)
{
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, radius, radius);
    // 0.7071 is the sine and cosine of 45 degrees, so the handle starts on the ring itself. With
    // the centre at 6.8 and radius 4.6 it runs from about 10.05 to 14.19 on both axes.
    const double d = radius * 0.7071;
    p.drawLine(centre + QPointF(d, d), centre + QPointF(d + radius * 0.9, d + radius * 0.9));
}

// An open dial over three quarters of a circle, dots along it and the needle at
// `needle` degrees (counter-clockwise from three o'clock).
void gauge(QPainter& p, const QColor& color, double needle)
{
    QPainterPath dial;
    dial.arcMoveTo(QRectF(1.5, 1.5, 13, 13), 225);
    // From the lower left at 225 degrees the negative span runs clockwise over the top to -45
    // degrees, leaving the bottom quarter open.
    dial.arcTo(QRectF(1.5, 1.5, 13, 13), 225, -270);
    p.drawPath(dial);
    for (double angle : {180.0, 135.0, 90.0, 45.0, 0.0}) {
        const double a = angle * std::numbers::pi / 180;
        // A point drawn with the round-capped pen comes out as a dot as wide as the pen.
        p.drawPoint(QPointF(8 + 4.3 * std::cos(a), 8 - 4.3 * std::sin(a)));
    }
    // The brush is set after the dial is drawn, because drawPath would fill the open dial with it.
    // It stays set when the function returns.
    p.setBrush(color);
    p.drawEllipse(QPointF(8, 8), 1.3, 1.3);
    const double a = needle * std::numbers::pi / 180;
    // A needle at 45 degrees ends at about (10.8, 5.2).
    p.drawLine(QPointF(8, 8), QPointF(8 + 3.96 * std::cos(a), 8 - 3.96 * std::sin(a)));
}

// A knob with the marks of its scale around the top, turned to `needle` degrees
// (counter-clockwise from three o'clock).
void knob(QPainter& p, double needle)
{
    // The centre is one unit below the grid's, which makes room for the marks: the top one, 6.9
    // above it, is at y = 2.1.
    p.drawEllipse(QPointF(8, 9), 5, 5);
    for (double angle : {210.0, 150.0, 90.0, 30.0, -30.0}) {
        const double a = angle * std::numbers::pi / 180;
        p.drawPoint(QPointF(8 + 6.9 * std::cos(a), 9 - 6.9 * std::sin(a)));
    }
    const double a = needle * std::numbers::pi / 180;
    // The needle uses the same angles as the marks, so 210 points at the lower left mark and 90 at
    // the top one. For 210 its end is at about (5.1, 10.7).
    p.drawLine(QPointF(8, 9), QPointF(8 + 3.4 * std::cos(a), 9 - 3.4 * std::sin(a)));
}

// A filled speaker facing right with one or two sound waves in front of it.
void speaker(QPainter& p, const QColor& color, int waves)
{
    p.setBrush(color);
    p.drawPolygon(QPolygonF{{QPointF(1.5, 6), QPointF(4, 6), QPointF(7.5, 3), QPointF(7.5, 13), QPointF(4, 10),
                             QPointF(1.5, 10)}});
    p.setBrush(Qt::NoBrush);
    for (int wave = 1; wave <= waves; ++wave) {
        // The waves share the centre (7.5, 8) with radii 2.6 and 5.2, so the second reaches x =
        // 12.7. Each covers 50 degrees above and below the horizontal.
        const double radius = 2.6 * wave;
        const QRectF circle(7.5 - radius, 8 - radius, 2 * radius, 2 * radius);
        // Qt's angles are in sixteenths of a degree, counter-clockwise from three o'clock.
        p.drawArc(circle, -50 * 16, 100 * 16);
    }
}

// A small filled warning triangle at the lower right, cut out of what is drawn
// under it, its exclamation mark cut out of it.
void warningBadge(QPainter& p, const QColor& color)
{
    const QPolygonF badge{{QPointF(12, 7.5), QPointF(16, 15.8), QPointF(8, 15.8)}};
    // Clear mode erases whatever the pen and brush cover, so their colours do not matter in this
    // pass. It removes the triangle and, through half of the 2.2-wide pen, a margin of 1.1 around
    // it.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(QPen(Qt::black, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(color);
    p.drawPolygon(badge);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Filling without a pen keeps the triangle to its own outline, so the cleared margin remains
    // as a gap between the badge and the shape below.
    p.setPen(Qt::NoPen);
    p.drawPolygon(badge);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(QPen(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 10.6), QPointF(12, 13));
    p.drawPoint(QPointF(12, 14.6));
    // The mode is put back, but the pen stays black and 1.2 wide and the brush stays filled. Both
    // callers draw the badge last, so nothing is drawn with these leftovers.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Draws one symbol in grid units; the caller has already scaled the painter. Each case begins with
// a round 1.4-wide pen and no brush. Several cases leave the pen, brush or transform changed,
// which works because paintSymbol uses a new painter for each symbol. A case that cuts marks out
// must draw the filled shape first.
void draw(QPainter& p, Symbol symbol, const QColor& color)
{
    QPen pen(color, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Marks drawn on a filled shape are cut out of it.
    const auto knockOut = [&](const std::function<void()>& marks) {
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        QPen cut = pen;
        cut.setWidthF(1.8);
        p.setPen(cut);
        // Without this, an open path such as the digit in twoSquareFill would also erase the area
        // it encloses. The pen and mode are restored after the marks, but the brush stays empty.
        p.setBrush(Qt::NoBrush);
        marks();
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setPen(pen);
    };
    // Draws in whatever mode and pen are current: in colour inside the outlined circle, and as a
    // cut when passed to knockOut.
    const auto check = [&] { p.drawPolyline(QPolygonF{{QPointF(4.8, 8.3), QPointF(7, 10.5), QPointF(11.2, 5.8)}}); };
    // Draws both diagonals of the square from (a, a) to (b, b). The callers choose values that add
    // up to 16, such as 5.6 and 10.4, which centres the cross on the grid.
    const auto cross = [&](double a, double b) {
        p.drawLine(QPointF(a, a), QPointF(b, b));
        p.drawLine(QPointF(a, b), QPointF(b, a));
    };
    const auto exclamation = [&] {
        p.drawLine(QPointF(8, 6), QPointF(8, 10));
        p.drawPoint(QPointF(8, 12.4));
    };
    // A diagonal stroke from the top left, cut a little wider out of what lies under it.
    const auto strikeThrough = [&] {
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        // The cut is 3.4 wide and the stroke 1.4, so one clear unit remains on each side of the
        // stroke. Shapes to be struck through have to be drawn before this.
        p.setPen(QPen(Qt::black, 3.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(2, 2), QPointF(14, 14));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setPen(pen);
        p.drawLine(QPointF(2, 2), QPointF(14, 14));
    };
    // A page with its top right corner folded over.
    const auto foldedPage = [&] {
        // The outline cuts straight across the corner from (9.5, 1) to (13, 4.5), and the polyline
        // adds the two edges of the fold. The polygon takes the current brush, so callers set a
        // brush after this call to keep the page empty.
        p.drawPolygon(QPolygonF{{QPointF(3, 1), QPointF(9.5, 1), QPointF(13, 4.5), QPointF(13, 15), QPointF(3, 15)}});
        p.drawPolyline(QPolygonF{{QPointF(9.5, 1), QPointF(9.5, 4.5), QPointF(13, 4.5)}});
    };
    // A capsule on a stand.
    const auto microphone = [&] {
        // The corner radius is half the width of 5, which makes both ends of the capsule half
        // circles.
        p.drawRoundedRect(QRectF(5.5, 1.5, 5, 8.5), 2.5, 2.5);
        QPainterPath holder;
        holder.moveTo(3.5, 7.5);
        // The curve is lowest halfway, at (2 × 7.5 + 6 × 13) / 8 = 11.625, which is why the stand
        // below starts at y = 11.6.
        holder.cubicTo(3.5, 13, 12.5, 13, 12.5, 7.5);
        p.drawPath(holder);
        p.drawLine(QPointF(8, 11.6), QPointF(8, 14.5));
        p.drawLine(QPointF(5.5, 14.5), QPointF(10.5, 14.5));
    };

    // There is no default label, so a compiler that checks enum switches can report a symbol
    // without a case. A value that matches no case leaves the layer empty.
    switch (symbol) {
    case Symbol::clock:
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        p.drawPolyline(QPolygonF{{QPointF(8, 4), QPointF(8, 8), QPointF(10.8, 9.8)}});
        break;
    case Symbol::checkmarkCircle:
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        check();
        break;
    case Symbol::checkmarkCircleFill:
        p.setBrush(color);
        // The pen still outlines the disc, so it reaches 7.7 from the centre, just inside the
        // grid's 8.
        p.drawEllipse(QPointF(8, 8), 7, 7);
        knockOut(check);
        break;
    case Symbol::xmarkOctagon:
        p.drawPolygon(octagon(1.2));
        cross(5.6, 10.4);
        break;
    case Symbol::xmarkOctagonFill:
        p.setBrush(color);
        // The smaller inset gives the filled octagon a corner radius of 7.2 against 6.8 for the
        // outlined one.
        p.drawPolygon(octagon(0.8));
        knockOut([&] { cross(5.4, 10.6); });
        break;
    case Symbol::minusCircle:
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        p.drawLine(QPointF(4.8, 8), QPointF(11.2, 8));
        break;
    case Symbol::exclamationmarkTriangle:
        p.drawPolygon(triangle());
        exclamation();
        break;
    case Symbol::exclamationmarkTriangleFill:
        p.setBrush(color);
        p.drawPolygon(triangle());
        knockOut(exclamation);
        break;
    case Symbol::handRaised: {
        QPainterPath palm;
        palm.moveTo(4, 8);
        palm.lineTo(4, 11);
        palm.quadTo(4, 15, 8.5, 15);
        palm.quadTo(12.5, 15, 12.5, 10.5);
        palm.lineTo(12.5, 6);
        p.drawPath(palm);
        // The middle finger starts higher, at 1.8 instead of 2.8. The exact comparison below works
        // because x is copied unchanged from this list, where the same literal stands.
        for (double x : {6.2, 8.4, 10.6})
            p.drawLine(QPointF(x, x == 8.4 ? 1.8 : 2.8), QPointF(x, 9));
        p.drawLine(QPointF(12.5, 6), QPointF(12.5, 9));
        p.drawLine(QPointF(4, 8), QPointF(2.8, 6.8));
        break;
    }
    case Symbol::magnifyingglass:
        magnifier(p, QPointF(6.8, 6.8), 4.6);
        break;
    case Symbol::waveform:
        waveformLines(p, 1, 14, 1);
        break;
    case Symbol::waveformBadgeMagnifyingglass:
        // The waveform is squeezed into x from 0.5 to 10.5 at nine tenths of its height, which
        // leaves the lower right for the lens. The lens handle ends at about (15.5, 15.0).
        waveformLines(p, 0.5, 10, 0.9);
        magnifier(p, QPointF(11.3, 10.8), 2.6);
        break;
    case Symbol::waveformPath: {
        QPainterPath wave;
        wave.moveTo(1, 8);
        // Four passes of 3.5 units cover x from 1 to 15. A quadratic curve goes half of the way to
        // its control point, so controls at 3 and 13 give crests at 5.5 and 10.5.
        for (int i = 0; i < 4; ++i) {
            const double x = 1 + i * 3.5;
            wave.quadTo(x + 0.875, i % 2 ? 13 : 3, x + 1.75, 8);
            wave.quadTo(x + 2.625, i % 2 ? 3 : 13, x + 3.5, 8);
        }
        p.drawPath(wave);
        break;
    }
    case Symbol::infoCircle:
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        p.drawLine(QPointF(8, 7.2), QPointF(8, 11.5));
        p.drawPoint(QPointF(8, 4.8));
        break;
    case Symbol::xmark:
        cross(4, 12);
        break;
    case Symbol::plus:
        p.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
        p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
        break;
    case Symbol::minus:
        p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
        break;
    case Symbol::boltTrianglebadgeExclamationmarkFill:
        // The filled form sets a brush and drops the pen, then shares the drawing below; the
        // outlined form arrives there with the starting pen and no brush.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        [[fallthrough]];
    case Symbol::boltTrianglebadgeExclamationmark:
        // The bolt, filled or outlined, with a small warning triangle at its
        // lower right, the bolt cut back around the badge.
        p.drawPolygon(bolt());
        // The badge comes after the bolt because it erases part of what is already on the layer.
        warningBadge(p, color);
        break;
    case Symbol::gaugeWithNeedle:
        gauge(p, color, 45);
        break;
    // The needle angle works out as 225 - 90 = 135 degrees, which points to the upper left.
    case Symbol::gaugeWithDotsNeedle33percent:
        // A third of the way along the dial's 270 degrees, from its lower left end.
        gauge(p, color, 225 - 270.0 / 3);
        break;
    case Symbol::sliderHorizontal3:
        // Each pair holds a track's height and the x of its handle. The first pair names the type
        // and the others are converted to it. Inside the loop the name `knob` hides the function
        // of that name.
        for (auto [y, knob] : {std::pair{3.5, 10.5}, {8.0, 5.0}, {12.5, 9.0}}) {
            p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
            p.setBrush(color);
            p.drawEllipse(QPointF(knob, y), 1.7, 1.7);
            p.setBrush(Qt::NoBrush);
        }
        break;
    case Symbol::squareAndArrowUp:
        // The polyline is left open at the top between x = 5.5 and 10.5, where the arrow's shaft
        // passes through.
        p.drawPolyline(QPolygonF{{QPointF(5.5, 6.5), QPointF(3, 6.5), QPointF(3, 14.5), QPointF(13, 14.5),
                                  QPointF(13, 6.5), QPointF(10.5, 6.5)}});
        p.drawLine(QPointF(8, 1.5), QPointF(8, 10));
        p.drawPolyline(QPolygonF{{QPointF(5.5, 4), QPointF(8, 1.5), QPointF(10.5, 4)}});
        break;
    case Symbol::docOnDoc:
        p.drawRoundedRect(QRectF(5.5, 4.5, 8.5, 10.5), 1.2, 1.2);
        // The rear page is drawn as the part that shows: its line stops at (3.5, 12) and (10, 3),
        // short of the front page's edges at 5.5 and 4.5, so nothing has to be erased.
        p.drawPolyline(QPolygonF{{QPointF(3.5, 12), QPointF(2, 12), QPointF(2, 1.5), QPointF(10, 1.5),
                                  QPointF(10, 3)}});
        break;
    case Symbol::stopFill:
        p.setBrush(color);
        p.drawRoundedRect(QRectF(3, 3, 10, 10), 1.5, 1.5);
        break;
    case Symbol::playFill:
        p.setBrush(color);
        // The pen stays on, and its round joins soften the triangle's corners and add 0.7 all
        // round.
        p.drawPolygon(QPolygonF{{QPointF(4.5, 2.5), QPointF(13.5, 8), QPointF(4.5, 13.5)}});
        break;
    case Symbol::pauseFill:
        p.setBrush(color);
        p.drawRoundedRect(QRectF(3.5, 2.5, 3, 11), 1, 1);
        p.drawRoundedRect(QRectF(9.5, 2.5, 3, 11), 1, 1);
        break;
    case Symbol::arrowTriangle2Circlepath:
        // Two arrows chasing each other round a circle.
        arrowArc(p, 5.8, 160, -130);
        // This is the first arrow turned by half a circle. They cover 160 to 30 and 340 to 210
        // degrees, which leaves a gap of 50 degrees at either end.
        arrowArc(p, 5.8, 340, -130);
        break;
    case Symbol::hourglass:
        p.drawLine(QPointF(3.5, 1.5), QPointF(12.5, 1.5));
        p.drawLine(QPointF(3.5, 14.5), QPointF(12.5, 14.5));
        // The two sides mirror each other about x = 8, at 3.2 to the left and right, and touch at
        // the neck (8, 8).
        p.drawPolyline(QPolygonF{{QPointF(4.8, 1.5), QPointF(4.8, 3.5), QPointF(8, 8), QPointF(4.8, 12.5),
                                  QPointF(4.8, 14.5)}});
        p.drawPolyline(QPolygonF{{QPointF(11.2, 1.5), QPointF(11.2, 3.5), QPointF(8, 8), QPointF(11.2, 12.5),
                                  QPointF(11.2, 14.5)}});
        break;
    case Symbol::oneCircleFill:
        p.setBrush(color);
        p.drawEllipse(QPointF(8, 8), 7, 7);
        // The digit is made of strokes, a flag with its stem and a foot, so no font is needed;
        // knockOut turns them into gaps in the disc.
        knockOut([&] {
            p.drawPolyline(QPolygonF{{QPointF(6.3, 5.6), QPointF(8.4, 4.2), QPointF(8.4, 11.8)}});
            p.drawLine(QPointF(6.4, 11.8), QPointF(10.4, 11.8));
        });
        break;
    case Symbol::boltHorizontalFill:
        // As with the badge bolt, the filled form swaps pen for brush and falls through to the
        // shared drawing.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        [[fallthrough]];
    case Symbol::boltHorizontal:
        // The bolt laid on its side.
        p.translate(8, 8);
        // Between the two translations the rotation turns about the centre (8, 8) instead of the
        // grid's corner. The bolt's upper end at (9.5, 0.5) lands at (15.5, 9.5). The transform is
        // not undone, so nothing else may follow in this case.
        p.rotate(90);
        p.translate(-8, -8);
        p.drawPolygon(bolt());
        break;
    case Symbol::speakerWave2:
        speaker(p, color, 2);
        break;
    case Symbol::speakerWave1:
        speaker(p, color, 1);
        break;
    case Symbol::chartBarXaxis:
        // Four bars of different heights standing on the axis.
        p.drawLine(QPointF(1.5, 14.5), QPointF(14.5, 14.5));
        p.setBrush(color);
        // Each pair is a bar's left edge and its top. The height is 12.5 minus the top, so the
        // bars end on a common line: a top of 3 gives a height of 9.5.
        for (auto [x, top] : {std::pair{2.5, 8.0}, {5.7, 3.0}, {8.9, 6.0}, {12.1, 10.0}})
            p.drawRect(QRectF(x, top, 1.4, 12.5 - top));
        break;
    case Symbol::squareOnSquareDashed:
        // A dashed square behind a solid one, offset up and to the left.
        p.setPen(QPen(color, 1.2, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin));
        p.drawRoundedRect(QRectF(1.5, 1.5, 9, 9), 1.2, 1.2);
        // Back to the solid pen for the front square. Neither square is filled, so both outlines
        // show where they overlap, from 5.5 to 10.5.
        p.setPen(pen);
        p.drawRoundedRect(QRectF(5.5, 5.5, 9, 9), 1.2, 1.2);
        break;
    case Symbol::trash:
        p.drawLine(QPointF(2, 3.8), QPointF(14, 3.8));
        p.drawPolyline(QPolygonF{{QPointF(6, 3.8), QPointF(6, 1.8), QPointF(10, 1.8), QPointF(10, 3.8)}});
        // The sides taper from 9 units wide under the lid to 7 at the base.
        p.drawPolygon(QPolygonF{{QPointF(3.5, 3.8), QPointF(4.5, 14.5), QPointF(11.5, 14.5), QPointF(12.5, 3.8)}});
        for (double x : {6.4, 9.6})
            p.drawLine(QPointF(x, 6.5), QPointF(x, 12));
        break;
    case Symbol::oneSquareFill:
        p.setBrush(color);
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
        knockOut([&] {
            p.drawPolyline(QPolygonF{{QPointF(6.3, 5.6), QPointF(8.4, 4.3), QPointF(8.4, 11.7)}});
            p.drawLine(QPointF(6.2, 11.7), QPointF(10.4, 11.7));
        });
        break;
    case Symbol::twoSquareFill:
        p.setBrush(color);
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
        // The path is open and is meant to be stroked, which depends on knockOut having cleared
        // the brush set just above.
        knockOut([&] {
            QPainterPath two;
            two.moveTo(5.8, 6.3);
            two.cubicTo(5.8, 3.6, 10.4, 3.6, 10.4, 6.3);
            two.cubicTo(10.4, 7.8, 8.6, 8.8, 5.8, 11.7);
            two.lineTo(10.6, 11.7);
            p.drawPath(two);
        });
        break;
    case Symbol::checkmarkSealFill: {
        // A rosette of twelve rounded points around the check.
        QPainterPath seal;
        // Steps of 15 degrees start at twelve o'clock and go clockwise. Step 24 returns to the
        // first point, so the outline is closed without a separate call.
        for (int i = 0; i <= 24; ++i) {
            const double angle = i * std::numbers::pi / 12;
            // Even steps lie on the outer radius and odd ones on the inner, which gives twelve
            // tips. The pen's round joins do the rounding; the path itself has straight edges.
            const double r = i % 2 ? 5.9 : 7.4;
            const QPointF point(8 + r * std::sin(angle), 8 - r * std::cos(angle));
            if (i == 0)
                seal.moveTo(point);
            else
                seal.lineTo(point);
        }
        p.setBrush(color);
        p.drawPath(seal);
        knockOut(check);
        break;
    }
    case Symbol::exclamationmarkCircle:
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        p.drawLine(QPointF(8, 4.3), QPointF(8, 8.8));
        p.drawPoint(QPointF(8, 11.3));
        break;
    case Symbol::micFill:
        // A filled capsule in an open cradle on a stand.
        p.setBrush(color);
        p.drawRoundedRect(QRectF(5.5, 1, 5, 9), 2.5, 2.5);
        // The brush has to go before the cradle is drawn, or drawPath would fill the open curve.
        p.setBrush(Qt::NoBrush);
        {
            QPainterPath cradle;
            cradle.moveTo(3.2, 7);
            // The lowest point is (2 × 7 + 6 × 13.2) / 8 = 11.65, so the stand that starts at y =
            // 11.7 meets it.
            cradle.cubicTo(3.2, 13.2, 12.8, 13.2, 12.8, 7);
            p.drawPath(cradle);
        }
        p.drawLine(QPointF(8, 11.7), QPointF(8, 14.8));
        p.drawLine(QPointF(5.5, 14.8), QPointF(10.5, 14.8));
        break;
    case Symbol::earTrianglebadgeExclamationmark: {
        // An ear seen from the side, its fold inside, with the warning badge.
        QPainterPath ear;
        // No point of this outline lies right of x = 10.3, which leaves the lower right corner to
        // the badge, drawn last because it erases.
        ear.moveTo(2, 6);
        ear.cubicTo(2, 1.2, 10, 0.6, 10.2, 5.6);
        ear.cubicTo(10.3, 8, 7.4, 8.6, 7.2, 10.8);
        ear.cubicTo(7, 13.6, 3.8, 14.4, 3, 12.2);
        p.drawPath(ear);
        QPainterPath fold;
        fold.moveTo(4.4, 6);
        fold.cubicTo(4.4, 3.6, 7.8, 3.6, 7.8, 5.8);
        fold.cubicTo(7.8, 7, 6.2, 7.2, 6, 8.6);
        p.drawPath(fold);
        warningBadge(p, color);
        break;
    }
    case Symbol::hifispeaker:
        // A cabinet with a small tweeter over a large woofer.
        p.drawRoundedRect(QRectF(3.5, 1, 9, 14), 2, 2);
        p.drawEllipse(QPointF(8, 4.6), 1.3, 1.3);
        p.drawEllipse(QPointF(8, 10.2), 2.9, 2.9);
        break;
    case Symbol::ruler:
        // A rule lying on its side, its marks long and short from the top edge.
        p.drawRoundedRect(QRectF(1, 4.5, 14, 7), 1.2, 1.2);
        // The marks run from x = 3.5 to 12.5 in steps of 2.25 and so lie evenly about the centre.
        // Even ones reach down to 8, odd ones to 6.5.
        for (int i = 0; i < 5; ++i) {
            const double x = 3.5 + i * 2.25;
            p.drawLine(QPointF(x, 4.5), QPointF(x, i % 2 ? 6.5 : 8));
        }
        break;
    case Symbol::cableConnectorSlash:
        // A plug with two prongs and its cable, struck through.
        p.drawRoundedRect(QRectF(4.5, 5.5, 7, 5.5), 1.2, 1.2);
        p.drawLine(QPointF(6.5, 5.5), QPointF(6.5, 2.5));
        p.drawLine(QPointF(9.5, 5.5), QPointF(9.5, 2.5));
        p.drawLine(QPointF(8, 11), QPointF(8, 15));
        // The stroke comes last so that its cut goes through the plug, the prongs and the cable
        // alike.
        strikeThrough();
        break;
    case Symbol::mic:
        microphone();
        break;
    case Symbol::micSlash:
        microphone();
        strikeThrough();
        break;
    case Symbol::oneCircle:
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        // Here the digit is drawn in colour and not cut out. It is a little smaller than in the
        // filled circle, 6.4 units high instead of 7.6, to suit the smaller ring.
        p.drawPolyline(QPolygonF{{QPointF(6.5, 6), QPointF(8.4, 4.8), QPointF(8.4, 11.2)}});
        p.drawLine(QPointF(6.6, 11.2), QPointF(10.2, 11.2));
        break;
    case Symbol::rectangleSplit1x2:
        // A frame split into a top and a bottom half.
        p.drawRoundedRect(QRectF(1.5, 2, 13, 12), 2, 2);
        p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
        break;
    case Symbol::scribbleVariable: {
        // A loose loop drawn in one stroke, as a pen traces an XY figure.
        QPainterPath scribble;
        scribble.moveTo(1.5, 12);
        scribble.cubicTo(3, 3, 8.5, 1.5, 7.5, 7.5);
        // The control points on both sides of a joint lie in line with it, which keeps the stroke
        // smooth. At the end of this piece they are (3.5, 10.5) and (8.5, 5.5) around (6, 8).
        scribble.cubicTo(6.8, 12.5, 3.5, 10.5, 6, 8);
        scribble.cubicTo(8.5, 5.5, 13, 6, 14.5, 3);
        p.drawPath(scribble);
        break;
    }
    case Symbol::waveformPathEcgRectangle:
        // A heartbeat trace across a screen.
        p.drawRoundedRect(QRectF(1, 2.5, 14, 11), 2, 2);
        p.drawPolyline(QPolygonF{{QPointF(3, 8), QPointF(5.2, 8), QPointF(6.3, 5.5), QPointF(7.6, 10.8),
                                  QPointF(9, 4.8), QPointF(10.2, 9.4), QPointF(11, 8), QPointF(13, 8)}});
        break;
    case Symbol::squareAndArrowDown:
        p.drawPolyline(QPolygonF{{QPointF(5.5, 6.5), QPointF(3, 6.5), QPointF(3, 14.5), QPointF(13, 14.5),
                                  QPointF(13, 6.5), QPointF(10.5, 6.5)}});
        p.drawLine(QPointF(8, 1.5), QPointF(8, 10.5));
        // The box is the one from squareAndArrowUp; here the head sits at the lower end of the
        // shaft, 4 units above the box's floor.
        p.drawPolyline(QPolygonF{{QPointF(5.5, 8), QPointF(8, 10.5), QPointF(10.5, 8)}});
        break;
    case Symbol::sidebarTrailing:
        // A window with a column at its right, its lines of content hinted.
        p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 2, 2);
        p.drawLine(QPointF(10, 2.5), QPointF(10, 13.5));
        for (double y : {5.5, 7.5, 9.5})
            p.drawLine(QPointF(11.6, y), QPointF(12.9, y));
        break;
    case Symbol::tray:
        // An open tray seen from the front: slanted walls over a box with a dip in its rim.
        p.drawPolygon(QPolygonF{{QPointF(1.5, 9), QPointF(4, 3), QPointF(12, 3), QPointF(14.5, 9),
                                 QPointF(14.5, 13.5), QPointF(1.5, 13.5)}});
        p.drawPolyline(QPolygonF{{QPointF(1.5, 9), QPointF(5.3, 9), QPointF(6.2, 10.8), QPointF(9.8, 10.8),
                                  QPointF(10.7, 9), QPointF(14.5, 9)}});
        break;
    case Symbol::ellipsisCircle:
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        p.setBrush(color);
        // With the pen on, each dot would grow from a radius of 0.95 to 1.65, and dots 3 units
        // apart would run together.
        p.setPen(Qt::NoPen);
        for (double x : {5.0, 8.0, 11.0})
            p.drawEllipse(QPointF(x, 8), 0.95, 0.95);
        break;
    case Symbol::docWaveform:
        // A page with a folded corner and a short waveform on it.
        foldedPage();
        // Each pair is a stroke's x and its length, centred on y = 10 in the lower part of the
        // page: a length of 5 runs from 7.5 to 12.5.
        for (auto [x, h] : {std::pair{5.5, 2.0}, {7.2, 5.0}, {8.9, 3.0}, {10.6, 1.5}})
            p.drawLine(QPointF(x, 10 - h / 2), QPointF(x, 10 + h / 2));
        break;
    case Symbol::metronome:
        // The tapered case with its pendulum swung to one side.
        p.drawPolygon(QPolygonF{{QPointF(6, 1.5), QPointF(10, 1.5), QPointF(13.5, 14.5), QPointF(2.5, 14.5)}});
        p.drawLine(QPointF(3.5, 11), QPointF(12.5, 11));
        // At y = 3.5 the right side of the case is at about x = 10.5, so the pendulum's end at x =
        // 12 stands outside it.
        p.drawLine(QPointF(8, 11), QPointF(12, 3.5));
        break;
    case Symbol::squareSplit2x1:
        p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 2, 2);
        p.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
        break;
    case Symbol::dotRadiowavesLeftAndRight:
        // A dot sending two waves to each side.
        p.setBrush(color);
        p.drawEllipse(QPointF(8, 8), 1.6, 1.6);
        p.setBrush(Qt::NoBrush);
        for (double radius : {3.6, 6.6}) {
            const QRectF circle(8 - radius, 8 - radius, 2 * radius, 2 * radius);
            p.drawArc(circle, -45 * 16, 90 * 16);
            // The left arcs run from 135 to 225 degrees and mirror the right ones, which run from
            // -45 to 45.
            p.drawArc(circle, 135 * 16, 90 * 16);
        }
        break;
    case Symbol::chartXyaxisLine: {
        // Two axes with a curve rising across them.
        p.drawPolyline(QPolygonF{{QPointF(1.5, 1.5), QPointF(1.5, 14.5), QPointF(14.5, 14.5)}});
        QPainterPath curve;
        curve.moveTo(3.5, 12);
        curve.cubicTo(7, 12, 6.5, 4, 9.5, 4);
        // The curve is level at the joint (9.5, 4), because the control points before and after it
        // also have y = 4, so the two pieces meet without a corner.
        curve.quadTo(12, 4, 14, 6.5);
        p.drawPath(curve);
        break;
    }
    case Symbol::cableConnector:
        // A plug with two prongs on top and its cable running down.
        p.drawLine(QPointF(6.2, 1.5), QPointF(6.2, 5));
        p.drawLine(QPointF(9.8, 1.5), QPointF(9.8, 5));
        p.setBrush(color);
        p.drawRoundedRect(QRectF(4.5, 5, 7, 5), 1.2, 1.2);
        p.drawLine(QPointF(8, 10), QPointF(8, 14.5));
        break;
    case Symbol::exclamationmarkOctagon:
        p.drawPolygon(octagon(1.2));
        p.drawLine(QPointF(8, 4.3), QPointF(8, 8.8));
        p.drawPoint(QPointF(8, 11.3));
        break;
    case Symbol::dialLow:
        knob(p, 210);
        break;
    case Symbol::ear: {
        // The outer rim of an ear facing left, and the curl inside it.
        QPainterPath rim;
        rim.moveTo(4, 6.5);
        rim.cubicTo(4, 1.5, 12.5, 0.5, 12.5, 6.5);
        rim.cubicTo(12.5, 9.5, 9.5, 9.8, 9.5, 12);
        rim.cubicTo(9.5, 14.5, 6.5, 15.5, 4.8, 13.8);
        QPainterPath curl;
        curl.moveTo(6.6, 6.8);
        curl.cubicTo(6.6, 3.8, 10.3, 3.8, 10.3, 6.3);
        curl.cubicTo(10.3, 7.8, 8.4, 8, 8.4, 9.6);
        p.drawPath(rim);
        p.drawPath(curl);
        break;
    }
    case Symbol::cpu:
        // A chip seen from above: its body, a core inside and three pins on each side.
        p.drawRoundedRect(QRectF(3.5, 3.5, 9, 9), 1.2, 1.2);
        p.drawRect(QRectF(6, 6, 4, 4));
        // The same value is the x of the pins above and below and the y of those at the sides. The
        // pins end on the body's edges at 3.5 and 12.5.
        for (double at : {5.5, 8.0, 10.5}) {
            p.drawLine(QPointF(at, 1), QPointF(at, 3.5));
            p.drawLine(QPointF(at, 12.5), QPointF(at, 15));
            p.drawLine(QPointF(1, at), QPointF(3.5, at));
            p.drawLine(QPointF(12.5, at), QPointF(15, at));
        }
        break;
    case Symbol::appFill:
        p.setBrush(color);
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3.5, 3.5);
        break;
    case Symbol::arrowUpForwardApp:
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3.5, 3.5);
        p.drawLine(QPointF(5.5, 10.5), QPointF(10.5, 5.5));
        p.drawPolyline(QPolygonF{{QPointF(6.6, 5.5), QPointF(10.5, 5.5), QPointF(10.5, 9.4)}});
        break;
    case Symbol::squareGrid2x2Fill:
        p.setBrush(color);
        // Tiles of 5.5 starting at 1.5 and 9 are 2 units apart; the pen takes 0.7 from each side
        // of that, so a gap of 0.6 stays visible.
        for (double x : {1.5, 9.0})
            for (double y : {1.5, 9.0})
                p.drawRoundedRect(QRectF(x, y, 5.5, 5.5), 1.5, 1.5);
        break;
    case Symbol::arrowDownCircle:
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        p.drawLine(QPointF(8, 4.3), QPointF(8, 11.2));
        p.drawPolyline(QPolygonF{{QPointF(5.2, 8.6), QPointF(8, 11.4), QPointF(10.8, 8.6)}});
        break;
    case Symbol::sparkles:
        // A big four-pointed star with two small ones beside it.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // Each star's corners alternate between tips at distance r and inner corners offset by
        // 0.22 r on both axes. For r = 5.5 that offset is 1.21. The pen is off because its round
        // joins would blunt the tips.
        for (auto [centre, r] : {std::pair{QPointF(6.5, 9.5), 5.5}, {QPointF(12.5, 3.5), 2.8}, {QPointF(13, 12.5), 2.0}})
            p.drawPolygon(QPolygonF{{centre + QPointF(0, -r), centre + QPointF(r * 0.22, -r * 0.22),
                                     centre + QPointF(r, 0), centre + QPointF(r * 0.22, r * 0.22),
                                     centre + QPointF(0, r), centre + QPointF(-r * 0.22, r * 0.22),
                                     centre + QPointF(-r, 0), centre + QPointF(-r * 0.22, -r * 0.22)}});
        break;
    case Symbol::dialMedium:
        knob(p, 90);
        break;
    case Symbol::wrenchAndScrewdriver:
        // A screwdriver and an open-ended wrench crossed over each other.
        p.drawLine(QPointF(3, 13), QPointF(9.5, 6.5));
        p.setBrush(color);
        p.drawRoundedRect(QRectF(9.5, 1.5, 2.2, 6), 1, 1);
        p.setBrush(Qt::NoBrush);
        // The turn by 45 degrees about (10.6, 4.5) applies to one line; restore brings the upright
        // grid back for the wrench.
        p.save();
        p.translate(10.6, 4.5);
        p.rotate(45);
        p.translate(-10.6, -4.5);
        p.drawLine(QPointF(10.6, 7.5), QPointF(10.6, 10));
        p.restore();
        p.drawLine(QPointF(5, 5), QPointF(13, 13));
        // Three quarters of a circle, counter-clockwise from twelve o'clock to three, so the jaw
        // is open at its upper right.
        p.drawArc(QRectF(1.5, 1.5, 5, 5), 90 * 16, 270 * 16);
        break;
    case Symbol::listBulletRectangle:
        // A card holding three bulleted lines.
        p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 2, 2);
        for (double y : {5.5, 8.0, 10.5}) {
            p.drawPoint(QPointF(4.5, y));
            p.drawLine(QPointF(6.5, y), QPointF(11.5, y));
        }
        break;
    case Symbol::docRichtext:
        // A page with a folded corner, a picture block and lines of text.
        foldedPage();
        // The brush is set after foldedPage, which would otherwise fill the whole page.
        p.setBrush(color);
        p.drawRect(QRectF(5.2, 6.2, 2.6, 2.6));
        for (double y : {10.5, 12.8})
            p.drawLine(QPointF(5.2, y), QPointF(10.8, y));
        break;
    case Symbol::arrowLeftArrowRight:
        // An arrow to the left above an arrow to the right.
        p.drawLine(QPointF(2, 5), QPointF(13, 5));
        p.drawPolyline(QPolygonF{{QPointF(5, 2), QPointF(2, 5), QPointF(5, 8)}});
        p.drawLine(QPointF(3, 11), QPointF(14, 11));
        p.drawPolyline(QPolygonF{{QPointF(11, 8), QPointF(14, 11), QPointF(11, 14)}});
        break;
    case Symbol::command: {
        // The square with a loop at each corner.
        QPainterPath knot;
        knot.addRect(QRectF(5.5, 5.5, 5, 5));
        // Each loop's centre is moved 1.8 outwards from its corner on both axes, so the corner
        // (5.5, 5.5) gets a loop at (3.7, 3.7). That is about 2.55 from the corner, 0.35 more than
        // the loop's radius, and the width of the strokes closes the gap.
        for (auto [x, y] : {std::pair{5.5, 5.5}, {10.5, 5.5}, {10.5, 10.5}, {5.5, 10.5}})
            knot.addEllipse(QPointF(x + (x < 8 ? -1.8 : 1.8), y + (y < 8 ? -1.8 : 1.8)), 2.2, 2.2);
        p.drawPath(knot);
        break;
    }
    }
}

// Draws with a function at whatever size Qt asks for.
class PaintedIconEngine : public QIconEngine {
public:
    using Paint = std::function<void(QPainter&, const QRectF&, QIcon::Mode)>;
    explicit PaintedIconEngine(Paint paint) : paint_(std::move(paint)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        // The painter belongs to the caller, so the opacity and whatever the paint function
        // changes are undone afterwards.
        painter->save();
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.4);
        // Disabled icons are faded here for all paint functions, which leaves them just the
        // Selected mode to deal with. The on/off state is ignored.
        paint_(*painter, rect, mode);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new QPixmap has undefined contents, and the paint functions do not cover the whole
        // square.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

    // The new engine gets its own copy of the function together with the values captured in it;
    // the caller owns the engine.
    QIconEngine* clone() const override { return new PaintedIconEngine(paint_); }

private:
    Paint paint_;
};

} // namespace

namespace {

// Every symbol with its dotted name.
constexpr std::pair<Symbol, const char*> symbolNames[] = {
        {Symbol::clock, "clock"},
        {Symbol::checkmarkCircle, "checkmark.circle"},
        {Symbol::checkmarkCircleFill, "checkmark.circle.fill"},
        {Symbol::xmarkOctagon, "xmark.octagon"},
        {Symbol::xmarkOctagonFill, "xmark.octagon.fill"},
        {Symbol::minusCircle, "minus.circle"},
        {Symbol::exclamationmarkTriangle, "exclamationmark.triangle"},
        {Symbol::exclamationmarkTriangleFill, "exclamationmark.triangle.fill"},
        {Symbol::handRaised, "hand.raised"},
        {Symbol::magnifyingglass, "magnifyingglass"},
        {Symbol::waveform, "waveform"},
        {Symbol::waveformBadgeMagnifyingglass, "waveform.badge.magnifyingglass"},
        {Symbol::waveformPath, "waveform.path"},
        {Symbol::infoCircle, "info.circle"},
        {Symbol::xmark, "xmark"},
        {Symbol::plus, "plus"},
        {Symbol::minus, "minus"},
        {Symbol::boltTrianglebadgeExclamationmarkFill, "bolt.trianglebadge.exclamationmark.fill"},
        {Symbol::gaugeWithNeedle, "gauge.with.needle"},
        {Symbol::sliderHorizontal3, "slider.horizontal.3"},
        {Symbol::squareAndArrowUp, "square.and.arrow.up"},
        {Symbol::docOnDoc, "doc.on.doc"},
        {Symbol::stopFill, "stop.fill"},
        {Symbol::playFill, "play.fill"},
        {Symbol::pauseFill, "pause.fill"},
        {Symbol::arrowTriangle2Circlepath, "arrow.triangle.2.circlepath"},
        {Symbol::hourglass, "hourglass"},
        {Symbol::oneCircleFill, "1.circle.fill"},
        {Symbol::boltHorizontalFill, "bolt.horizontal.fill"},
        {Symbol::speakerWave2, "speaker.wave.2"},
        {Symbol::chartBarXaxis, "chart.bar.xaxis"},
        {Symbol::squareOnSquareDashed, "square.on.square.dashed"},
        {Symbol::trash, "trash"},
        {Symbol::oneSquareFill, "1.square.fill"},
        {Symbol::twoSquareFill, "2.square.fill"},
        {Symbol::checkmarkSealFill, "checkmark.seal.fill"},
        {Symbol::exclamationmarkCircle, "exclamationmark.circle"},
        {Symbol::ruler, "ruler"},
        {Symbol::tray, "tray"},
        {Symbol::ellipsisCircle, "ellipsis.circle"},
        {Symbol::micFill, "mic.fill"},
        {Symbol::earTrianglebadgeExclamationmark, "ear.trianglebadge.exclamationmark"},
        {Symbol::speakerWave1, "speaker.wave.1"},
        {Symbol::gaugeWithDotsNeedle33percent, "gauge.with.dots.needle.33percent"},
        {Symbol::hifispeaker, "hifispeaker"},
        {Symbol::docWaveform, "doc.waveform"},
        {Symbol::metronome, "metronome"},
        {Symbol::squareSplit2x1, "square.split.2x1"},
        {Symbol::dotRadiowavesLeftAndRight, "dot.radiowaves.left.and.right"},
        {Symbol::chartXyaxisLine, "chart.xyaxis.line"},
        {Symbol::cableConnectorSlash, "cable.connector.slash"},
        {Symbol::mic, "mic"},
        {Symbol::micSlash, "mic.slash"},
        {Symbol::oneCircle, "1.circle"},
        {Symbol::rectangleSplit1x2, "rectangle.split.1x2"},
        {Symbol::scribbleVariable, "scribble.variable"},
        {Symbol::waveformPathEcgRectangle, "waveform.path.ecg.rectangle"},
        {Symbol::squareAndArrowDown, "square.and.arrow.down"},
        {Symbol::sidebarTrailing, "sidebar.trailing"},
        {Symbol::cableConnector, "cable.connector"},
        {Symbol::exclamationmarkOctagon, "exclamationmark.octagon"},
        {Symbol::dialLow, "dial.low"},
        {Symbol::ear, "ear"},
        {Symbol::cpu, "cpu"},
        {Symbol::appFill, "app.fill"},
        {Symbol::arrowUpForwardApp, "arrow.up.forward.app"},
        {Symbol::squareGrid2x2Fill, "square.grid.2x2.fill"},
        {Symbol::arrowDownCircle, "arrow.down.circle"},
        {Symbol::sparkles, "sparkles"},
        {Symbol::boltTrianglebadgeExclamationmark, "bolt.trianglebadge.exclamationmark"},
        {Symbol::boltHorizontal, "bolt.horizontal"},
        {Symbol::dialMedium, "dial.medium"},
        {Symbol::wrenchAndScrewdriver, "wrench.and.screwdriver"},
        {Symbol::command, "command"},
        {Symbol::listBulletRectangle, "list.bullet.rectangle"},
        {Symbol::docRichtext, "doc.richtext"},
        {Symbol::arrowLeftArrowRight, "arrow.left.arrow.right"},
};

} // namespace

// Searches the table from the front for an exact, case-sensitive match: "1.circle" gives
// oneCircle, while "1.Circle" or an empty name gives nothing.
std::optional<Symbol> symbolNamed(QStringView name)
{
    for (const auto& [symbol, dotted] : symbolNames)
        if (name == QLatin1String(dotted))
            return symbol;
    return std::nullopt;
}

// Draws the symbol as large as fits in `rect`, centred and undistorted. The painter must be
// active, since its device is asked for the pixel ratio.
void paintSymbol(QPainter& painter, const QRectF& rect, Symbol symbol, const QColor& color)
{
    const double side = std::min(rect.width(), rect.height());
    // Knocked-out marks clear pixels, so each symbol is drawn on its own layer.
    QImage layer(QSize(std::ceil(side), std::ceil(side)) * painter.device()->devicePixelRatio(),
                 QImage::Format_ARGB32_Premultiplied);
    // With a side of 16 and a ratio of 2 the layer has 32 × 32 pixels, but drawing on it still
    // uses coordinates up to 16. Without the ratio it would be drawn at twice the size.
    layer.setDevicePixelRatio(painter.device()->devicePixelRatio());
    layer.fill(Qt::transparent);
    {
        // The inner block ends this painter before the layer is drawn onto the target.
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        // The scale uses the exact side, while the layer's size is rounded up so that a fractional
        // side is not cut off. A side of 32 doubles everything, including the pen, which becomes
        // 2.8 wide.
        p.scale(side / grid, side / grid);
        draw(p, symbol, color);
    }
    // For a 24 × 16 rectangle at the origin the side is 16 and the layer goes to (4, 0).
    painter.drawImage(QPointF(rect.center().x() - side / 2, rect.center().y() - side / 2), layer);
}

QIcon symbolIcon(Symbol symbol, const QColor& color)
{
    return symbolIcon(symbol, color, color);
}

QIcon symbolIcon(Symbol symbol, const QColor& color, const QColor& selected)
{
    // QIcon takes ownership of the engine. The symbol and colours are captured by value because
    // the icon outlives this call.
    return QIcon(new PaintedIconEngine([symbol, color, selected](QPainter& p, const QRectF& rect, QIcon::Mode mode) {
        paintSymbol(p, rect, symbol, mode == QIcon::Selected ? selected : color);
    }));
}

// Draws a faint full ring with an arc over it. The fraction is fixed when the icon is made, so
// progress is shown by making a new icon. Nothing is cut out here, so no separate layer is needed.
QIcon progressIcon(std::optional<double> fraction, const QColor& color)
{
    return QIcon(new PaintedIconEngine([fraction, color](QPainter& p, const QRectF& rect, QIcon::Mode) {
        // The 2-wide pen extends one unit beyond the circle on every side. Taking 2 off the side
        // keeps it inside: 16 gives a circle of 14 and an outer width of 16.
        const double side = std::min(rect.width(), rect.height()) - 2;
        const QRectF circle(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
        p.setRenderHint(QPainter::Antialiasing);
        QColor track = color;
        track.setAlphaF(0.25f);
        p.setPen(QPen(track, 2));
        p.drawEllipse(circle);
        // Flat caps end the arc exactly at its angle, where round or square ones would make it
        // look longer.
        p.setPen(QPen(color, 2, Qt::SolidLine, Qt::FlatCap));
        // Qt's angles are in sixteenths of a degree, counter-clockwise from three o'clock.
        const int span = fraction ? -int(std::clamp(*fraction, 0.0, 1.0) * 360 * 16) : -100 * 16;
        // The arc starts at twelve o'clock, and a negative span runs clockwise. A fraction of 0.25
        // gives -1440, a quarter turn; 1.5 is clamped to a full circle of -5760. Without a
        // fraction the arc is a fixed 100 degrees.
        p.drawArc(circle, 90 * 16, span);
    }));
}

} // namespace Desktop
