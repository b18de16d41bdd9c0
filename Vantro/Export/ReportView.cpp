/*
 * Lays out the one-page report as a single column: heading texts, pictures of the displays, the
 * measurements grid and a footnote. Texts and grid become Items whose heights are measured up
 * front, while a Picture has a fixed size and can be scaled. ReportView::paint first collects
 * these, then decides from the heights how the grid is split, how many pictures stay and at what
 * scale, and only then draws from top to bottom. The cells and the settings line are built by
 * functions usable outside the page as well.
 */
#include "Vantro/Export/ReportView.h"

#include "Vantro/Bode/BodeChart.h"

#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Displays/MeasurementsTable.h"
#include "Vantro/Displays/ScopeDrawing.h"
#include "Vantro/Displays/SpectrumDrawing.h"
#include "Vantro/Model/AppModel.h"
#include "Vantro/Model/LiveConfiguration.h"

#include "ScopeKit/Format.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>

namespace Vantro {
namespace {

// Gives the free functions here the translation context of ReportView, which they have no class to
// take from.
QString tr(const char* text)
{
    return QCoreApplication::translate("Vantro::ReportView", text);
}

QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

constexpr double margin = 24;
// Between consecutive items of the column; `room` in paint must count the same gaps as the drawing
// leaves.
constexpr double spacing = 10;
constexpr double contentWidth = ReportView::pageSize.width() - 2 * margin;
constexpr double contentHeight = ReportView::pageSize.height() - 2 * margin;

// The page's text styles, at fixed sizes in points so the page looks the same
// whatever the desktop's font size.
QFont font(double pixels, bool bold = false)
{
    // Pixels, not points: writePDFPage sets 72 units to the inch, so one pixel is one point on the
    // page. Fractions are cut off, 10.6 giving 10.
    QFont font;
    font.setPixelSize(int(pixels));
    font.setBold(bold);
    return font;
}
const QColor primary(0, 0, 0);
const QColor secondary(110, 110, 115);

// One item of the column: its height and how it draws at the top of a rectangle
// of the content width.
struct Item {
    double height;
    std::function<void(QPainter&, const QRectF&)> draw;
};

Item textItem(const QString& text, const QFont& font, const QColor& colour)
{
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    // Measured with the flags and width used for drawing, so the lines wrap at the same places.
    // The height of 1e4 only has to exceed that of any text here.
    const double height = QFontMetricsF(font).boundingRect(QRectF(0, 0, contentWidth, 1e4), flags, text).height();
    // Captured by value, since the item is drawn after this function has returned.
    return {height, [=](QPainter& painter, const QRectF& rect) {
                painter.setFont(font);
                painter.setPen(colour);
                painter.drawText(rect, flags, text);
            }};
}

QString channelLine(const AppModel& model, int channel)
{
    const auto calibration = model.channelCalibration(channel);
    const QString probe = fromStd(ScopeKit::Format::significant(calibration.probe, 3));
    // Without a voltage for full scale the line says that readings are in FS.
    if (calibration.voltsAtFullScale)
        return tr("Channel %1: calibrated, %2 peak at full scale, probe ×%3")
            .arg(channel + 1)
            .arg(fromStd(ScopeKit::Format::engineering(*calibration.voltsAtFullScale, "V", 3)), probe);
    return tr("Channel %1: not calibrated (readings in FS), probe ×%2").arg(channel + 1).arg(probe);
}

Item titleRow(const QDateTime& rendered)
{
    const QFont titleFont = font(22, true);
    const QFont dateFont = font(13);
    const QLocale locale;
    const QString title = LiveConfiguration::productName() + tr(" report");
    const QString date = locale.toString(rendered.date(), QLocale::LongFormat) + QStringLiteral(" ") +
                         locale.toString(rendered.time(), QLocale::ShortFormat);
    const QFontMetricsF titleMetrics(titleFont);
    // The row is as high as the larger title font; the date adds nothing to it.
    return {titleMetrics.height(), [=](QPainter& painter, const QRectF& rect) {
                // Title and date share this baseline, so the two font sizes line up at the foot of
                // their letters.
                const double baseline = rect.top() + titleMetrics.ascent();
                painter.setPen(primary);
                painter.setFont(titleFont);
                painter.drawText(QPointF(rect.left(), baseline), title);
                painter.setPen(secondary);
                painter.setFont(dateFont);
                // The date is right-aligned by hand: its measured width is taken off the right
                // edge.
                const double width = QFontMetricsF(dateFont).horizontalAdvance(date);
                painter.drawText(QPointF(rect.right() - width, baseline), date);
            }};
}

// A picture on the display background, drawn at its own size and scaled
// whole, so its plots and texts keep their proportions.
struct Picture {
    QSizeF size;
    std::function<void(QPainter&, QSizeF)> draw;

    void place(QPainter& painter, QPointF topLeft, double scale) const
    {
        painter.save();
        // Translated before scaling, so that topLeft stays in page units. `draw` still works in
        // the unscaled size: at 0.8 a picture 260 high believes it has 260 and takes up 208 on the
        // page.
        painter.translate(topLeft);
        painter.scale(scale, scale);
        const QRectF frame(QPointF(), size);
        // Keeps a drawing from spilling over its neighbours in the column; restore() lifts the
        // clip again.
        painter.setClipRect(frame);
        painter.fillRect(frame, DisplayPalette::background());
        draw(painter, size);
        painter.restore();
    }
};

// Pictures are scaled down no further than this: below it their texts get too
// small to read on paper.
constexpr double smallestPictureScale = 0.75;
// Between two blocks of the measurements: twice the gap between their columns.
constexpr double blockGap = 2 * 14;

// The grid of measurements, its rows in one block or split into blocks side
// by side, each headed by the title row; none when those blocks are too wide.
std::optional<Item> measurementsGrid(const std::vector<QStringList>& cells, int blocks)
{
    constexpr double columnGap = 14;
    constexpr double rowGap = 2;
    const QFont plain = font(10);
    const QFont bold = font(10, true);
    // Rows per block, rounded up and not counting the title row. Eight rows of cells in two blocks
    // give (8 - 1 + 2 - 1) / 2 = 4, so the blocks hold four and three. The title row must exist,
    // or the unsigned subtraction would wrap around.
    const std::size_t perBlock = (cells.size() - 1 + std::size_t(blocks) - 1) / std::size_t(blocks);

    // One set of widths serves all blocks, each column as wide as its widest cell anywhere. The
    // title row fixes the number of columns; cells beyond it are ignored.
    std::vector<double> widths(cells.front().size(), 0);
    for (std::size_t r = 0; r < cells.size(); ++r)
        for (int c = 0; c < cells[r].size() && c < int(widths.size()); ++c)
            widths[c] = std::max(widths[c], QFontMetricsF(r == 0 ? bold : plain).horizontalAdvance(cells[r][c]));
    // Widths of 80, 60 and 60 make 200 + 2 × 14 = 228, and two such blocks need 2 × 228 + 28 =
    // 484.
    const double blockWidth =
        std::accumulate(widths.begin(), widths.end(), 0.0) + columnGap * double(widths.size() - 1);
    // A single block is returned however wide it is; paint relies on that when it dereferences the
    // result.
    if (blocks > 1 && blockWidth * blocks + blockGap * (blocks - 1) > contentWidth)
        return std::nullopt;
    const double lineHeight = QFontMetricsF(plain).height();
    // Four rows per block make five lines with the title, and the gap after the last line is taken
    // off.
    const double height = double(perBlock + 1) * (lineHeight + rowGap) - rowGap;
    return Item{height, [=](QPainter& painter, const QRectF& rect) {
                    painter.setPen(primary);
                    const auto drawRow = [&](std::size_t r, double left, double y) {
                        painter.setFont(r == 0 ? bold : plain);
                        for (int c = 0; c < cells[r].size() && c < int(widths.size()); ++c) {
                            // One point of slack beyond the measured width, since drawText clips
                            // to its rectangle.
                            painter.drawText(QRectF(left, y, widths[c] + 1, lineHeight), Qt::AlignLeft | Qt::AlignTop,
                                             cells[r][c]);
                            left += widths[c] + columnGap;
                        }
                    };
                    for (int block = 0; block < blocks; ++block) {
                        const double left = rect.left() + block * (blockWidth + blockGap);
                        drawRow(0, left, rect.top());
                        // Skips the title row: with four rows per block, block 0 starts at row 1
                        // and block 1 at row 5. The bound on the loop lets the last block run
                        // short.
                        const std::size_t first = 1 + std::size_t(block) * perBlock;
                        for (std::size_t r = first; r < std::min(cells.size(), first + perBlock); ++r)
                            drawRow(r, left, rect.top() + double(r - first + 1) * (lineHeight + rowGap));
                    }
                }};
}

} // namespace

QString reportSettingsLine(const ScopeKit::ScopeSetup& setup)
{
    using ScopeKit::TriggerMode;
    // Every mode other than normal and single reads as Auto.
    const QString mode = setup.trigger.mode == TriggerMode::normal   ? tr("Normal")
                         : setup.trigger.mode == TriggerMode::single ? tr("Single")
                                                                      : tr("Auto");
    // Each arg call fills the lowest markers still open, so the calls must keep the order of the
    // numbers. The trigger source counts from 0 and is shown from 1.
    return tr("%1/div · trigger %2, channel %3, holdoff %4 · FFT %5")
        .arg(fromStd(ScopeKit::Format::engineering(setup.timebase.secondsPerDivision, "s", 3)), mode)
        .arg(setup.trigger.source + 1)
        .arg(fromStd(ScopeKit::Format::engineering(setup.trigger.holdoff, "s", 3)))
        .arg(setup.spectrum.size);
}

// Row 0 holds the titles, and each further row a measurement's name followed by its values. The
// report's grid and the CSV export both use these cells, so a change of layout here reaches both.
std::vector<QStringList> measurementCells(const AppModel& model)
{
    std::vector<QStringList> cells{{tr("Measurement")}};
    for (int channel : MeasurementsTable::measuredChannels(model))
        cells.front() << tr("Channel %1").arg(channel + 1);
    for (const auto& row : MeasurementsTable::rows(model))
        cells.push_back(QStringList{row.name} + row.values);
    return cells;
}

void ReportView::paint(QPainter& painter) const
{
    const auto& engine = model_.engine();
    const QFont callout = font(12);
    const QFont caption = font(10);

    std::vector<Item> top{
        titleRow(QDateTime::currentDateTime()),
        textItem(tr("Input: %1, %2")
                     .arg(model_.sourceName(), fromStd(ScopeKit::Format::engineering(engine.sampleRate(), "Hz", 3))),
                 callout, primary),
        textItem(reportSettingsLine(model_.setup()), callout, primary),
        textItem(channelLine(model_, 0) + QStringLiteral("\n") + channelLine(model_, 1), caption, primary),
    };
    // Listed in order of importance, because pictures are dropped from the end. The scope picture
    // comes first and always stays.
    std::vector<Picture> pictures{{{contentWidth, 260}, [this](QPainter& painter, QSizeF size) {
        drawScope(painter, ScopeState(model_), model_.engine().acquirer.frame(), size);
    }}};
    if (!engine.spectra().empty())
        pictures.push_back({{contentWidth, 150}, [this](QPainter& painter, QSizeF size) {
            const auto& engine = model_.engine();
            drawSpectrum(painter, SpectrumState(model_), engine.spectra(), {}, engine.peaks(), size);
        }});
    // A sweep measured another source than the one reported: its curve would
    // pass for this source's.
    if (!model_.bodePoints().empty() && model_.bodeSource() == model_.source())
        pictures.push_back({{contentWidth, 170}, [this](QPainter& painter, QSizeF size) {
            drawBodeChart(painter, model_.bodePoints(), model_.setup().bode, size.width(), size.height(),
                          model_.engine().sampleRate());
        }});
    const std::vector<QStringList> cells = measurementCells(model_);
    const Item footnote = textItem(tr("Audio-frequency measurements from line-level, AC-coupled audio inputs. "
                                      "Voltages are only as accurate as the calibration above."),
                                   font(9), secondary);

    // With the spectrum and Bode pictures the column is taller than the page.
    // The measurements go into two blocks side by side first; then the
    // pictures shrink, all by one factor and whole, down to a readable size;
    // past that the last pictures are left out.
    const double topHeight = std::accumulate(top.begin(), top.end(), 0.0,
                                             [](double sum, const Item& item) { return sum + item.height; });
    // Height left for `count` pictures beside everything else. The column has top.size() + count +
    // 2 items, hence one gap fewer: four top items and three pictures make nine items and eight
    // gaps, 80 pt.
    const auto room = [&](const Item& grid, std::size_t count) {
        return contentHeight - topHeight - grid.height - footnote.height - double(top.size() + count + 1) * spacing;
    };
    // Unscaled heights, without gaps: all three pictures make 260 + 150 + 170 = 580.
    const auto picturesHeight = [&](std::size_t count) {
        return std::accumulate(pictures.begin(), pictures.begin() + std::ptrdiff_t(count), 0.0,
                               [](double sum, const Picture& p) { return sum + p.size.height(); });
    };
    Item grid = *measurementsGrid(cells, 1);
    // Split only when the pictures don't fit at full size; if two blocks would be too wide, the
    // single one stays.
    if (room(grid, pictures.size()) < picturesHeight(pictures.size()))
        if (const auto split = measurementsGrid(cells, 2))
            grid = *split;
    std::size_t shown = pictures.size();
    // Three pictures need 0.75 × 580 = 435. With room for 380 the last is dropped, which frees its
    // gap: 390 now stands against 0.75 × 410 = 307.5, so two stay, at a scale of 390 / 410, about
    // 0.95.
    while (shown > 1 && room(grid, shown) < smallestPictureScale * picturesHeight(shown))
        --shown;
    // Never enlarged, and never negative when the texts alone overfill the page. A lone remaining
    // picture may fall below smallestPictureScale, as the loop above stops at one.
    const double scale = std::clamp(room(grid, shown) / picturesHeight(shown), 0.0, 1.0);

    painter.fillRect(QRectF(QPointF(), pageSize), Qt::white);
    double y = margin;
    for (const auto& item : top) {
        item.draw(painter, QRectF(margin, y, contentWidth, item.height));
        y += item.height + spacing;
    }
    for (std::size_t i = 0; i < shown; ++i) {
        pictures[i].place(painter, {margin, y}, scale);
        // Moves on by the scaled height, while the gap stays at full size, just as `room` counted
        // it.
        y += pictures[i].size.height() * scale + spacing;
    }
    grid.draw(painter, QRectF(margin, y, contentWidth, grid.height));
    y += grid.height + spacing;
    // Sits at the foot of the content area when the column ends early; otherwise follows directly
    // below the grid.
    footnote.draw(painter, QRectF(margin, std::max(y, margin + contentHeight - footnote.height), contentWidth,
                                  footnote.height));
}

} // namespace Vantro
