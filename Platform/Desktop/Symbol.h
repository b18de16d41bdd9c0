#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QStringView>

#include <optional>

class QPainter;

namespace Desktop {

// The small pictures the views of both modes show, drawn as vectors in one colour so
// they look the same on every desktop, whatever icon theme it has.
enum class Symbol {
    clock,
    checkmarkCircle,
    checkmarkCircleFill,
    xmarkOctagon,
    xmarkOctagonFill,
    minusCircle,
    exclamationmarkTriangle,
    exclamationmarkTriangleFill,
    handRaised,
    magnifyingglass,
    waveform,
    waveformBadgeMagnifyingglass,
    waveformPath,
    infoCircle,
    xmark,
    plus,
    minus,
    boltTrianglebadgeExclamationmarkFill,
    gaugeWithNeedle,
    sliderHorizontal3,
    squareAndArrowUp,
    docOnDoc,
    stopFill,
    playFill,
    pauseFill,
    arrowTriangle2Circlepath,
    hourglass,
    oneCircleFill,
    boltHorizontalFill,
    speakerWave2,
    chartBarXaxis,
    squareOnSquareDashed,
    trash,
    oneSquareFill,
    twoSquareFill,
    checkmarkSealFill,
    exclamationmarkCircle,
    ruler,
    tray,
    ellipsisCircle,
    micFill,
    earTrianglebadgeExclamationmark,
    speakerWave1,
    gaugeWithDotsNeedle33percent,
    hifispeaker,
    docWaveform,
    metronome,
    squareSplit2x1,
    dotRadiowavesLeftAndRight,
    chartXyaxisLine,
    cableConnectorSlash,
    mic,
    micSlash,
    oneCircle,
    rectangleSplit1x2,
    scribbleVariable,
    waveformPathEcgRectangle,
    squareAndArrowDown,
    sidebarTrailing,
    cableConnector,
    exclamationmarkOctagon,
    dialLow,
    ear,
    cpu,
    appFill,
    arrowUpForwardApp,
    squareGrid2x2Fill,
    arrowDownCircle,
    sparkles,
    boltTrianglebadgeExclamationmark,
    boltHorizontal,
    dialMedium,
    wrenchAndScrewdriver,
    command,
    listBulletRectangle,
    docRichtext,
    arrowLeftArrowRight,
};

// The symbol of a dotted name as the feeds and the views write it, e.g.
// "arrow.up.forward.app"; none for a name the set does not draw.
std::optional<Symbol> symbolNamed(QStringView name);

// Draws the symbol into the square centred in `rect`.
void paintSymbol(QPainter& painter, const QRectF& rect, Symbol symbol, const QColor& color);

// An icon of the symbol at any size; drawn at half strength when disabled.
QIcon symbolIcon(Symbol symbol, const QColor& color);
// The same, drawn in `selected` on a selected row of a list.
QIcon symbolIcon(Symbol symbol, const QColor& color, const QColor& selected);

// A small circular progress indicator filled to `fraction` (0…1); without a
// fraction, an open ring that stands for work of unknown length.
QIcon progressIcon(std::optional<double> fraction, const QColor& color);

} // namespace Desktop
