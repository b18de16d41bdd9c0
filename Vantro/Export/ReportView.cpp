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

namespace Vantro {
namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Vantro::ReportView", text);
}

QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

constexpr double margin = 24;
constexpr double spacing = 10;
constexpr double contentWidth = ReportView::pageSize.width() - 2 * margin;
constexpr double contentHeight = ReportView::pageSize.height() - 2 * margin;

// The page's text styles, at fixed sizes in points so the page looks the same
// whatever the desktop's font size.
QFont font(double pixels, bool bold = false)
{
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
    const double height = QFontMetricsF(font).boundingRect(QRectF(0, 0, contentWidth, 1e4), flags, text).height();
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
    return {titleMetrics.height(), [=](QPainter& painter, const QRectF& rect) {
                const double baseline = rect.top() + titleMetrics.ascent();
                painter.setPen(primary);
                painter.setFont(titleFont);
                painter.drawText(QPointF(rect.left(), baseline), title);
                painter.setPen(secondary);
                painter.setFont(dateFont);
                const double width = QFontMetricsF(dateFont).horizontalAdvance(date);
                painter.drawText(QPointF(rect.right() - width, baseline), date);
            }};
}

// A picture on the display background, clipped to its frame.
Item picture(double height, std::function<void(QPainter&, QSizeF)> draw)
{
    return {height, [draw = std::move(draw)](QPainter& painter, const QRectF& rect) {
                painter.save();
                painter.translate(rect.topLeft());
                const QRectF frame(QPointF(), rect.size());
                painter.setClipRect(frame);
                painter.fillRect(frame, DisplayPalette::background());
                draw(painter, frame.size());
                painter.restore();
            }};
}

Item measurementsGrid(const AppModel& model)
{
    constexpr double columnGap = 14;
    constexpr double rowGap = 2;
    const QFont plain = font(10);
    const QFont bold = font(10, true);
    const std::vector<QStringList> cells = measurementCells(model);

    std::vector<double> widths(cells.front().size(), 0);
    for (std::size_t r = 0; r < cells.size(); ++r)
        for (int c = 0; c < cells[r].size() && c < int(widths.size()); ++c)
            widths[c] = std::max(widths[c], QFontMetricsF(r == 0 ? bold : plain).horizontalAdvance(cells[r][c]));
    const double lineHeight = QFontMetricsF(plain).height();
    const double height = double(cells.size()) * lineHeight + double(cells.size() - 1) * rowGap;
    return {height, [=](QPainter& painter, const QRectF& rect) {
                painter.setPen(primary);
                double y = rect.top();
                for (std::size_t r = 0; r < cells.size(); ++r) {
                    painter.setFont(r == 0 ? bold : plain);
                    double x = rect.left();
                    for (int c = 0; c < cells[r].size() && c < int(widths.size()); ++c) {
                        painter.drawText(QRectF(x, y, widths[c] + 1, lineHeight), Qt::AlignLeft | Qt::AlignTop,
                                         cells[r][c]);
                        x += widths[c] + columnGap;
                    }
                    y += lineHeight + rowGap;
                }
            }};
}

} // namespace

QString reportSettingsLine(const ScopeKit::ScopeSetup& setup)
{
    using ScopeKit::TriggerMode;
    const QString mode = setup.trigger.mode == TriggerMode::normal   ? tr("Normal")
                         : setup.trigger.mode == TriggerMode::single ? tr("Single")
                                                                      : tr("Auto");
    return tr("%1/div · trigger %2, channel %3, holdoff %4 · FFT %5")
        .arg(fromStd(ScopeKit::Format::engineering(setup.timebase.secondsPerDivision, "s", 3)), mode)
        .arg(setup.trigger.source + 1)
        .arg(fromStd(ScopeKit::Format::engineering(setup.trigger.holdoff, "s", 3)))
        .arg(setup.spectrum.size);
}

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
    std::vector<Item> pictures{picture(260, [this](QPainter& painter, QSizeF size) {
        drawScope(painter, ScopeState(model_), model_.engine().acquirer.frame(), size);
    })};
    if (!engine.spectra().empty())
        pictures.push_back(picture(150, [this](QPainter& painter, QSizeF size) {
            const auto& engine = model_.engine();
            drawSpectrum(painter, SpectrumState(model_), engine.spectra(), {}, engine.peaks(), size);
        }));
    if (!model_.bodePoints().empty())
        pictures.push_back(picture(170, [this](QPainter& painter, QSizeF size) {
            drawBodeChart(painter, model_.bodePoints(), model_.setup().bode, size.width(), size.height(),
                          model_.engine().sampleRate());
        }));
    const Item grid = measurementsGrid(model_);
    const Item footnote = textItem(tr("Audio-frequency measurements from line-level, AC-coupled audio inputs. "
                                      "Voltages are only as accurate as the calibration above."),
                                   font(9), secondary);

    // With the spectrum and Bode pictures the column is taller than the page:
    // the pictures give up height, all by the same factor, so the rest fits.
    const auto heights = [](const std::vector<Item>& items) {
        return std::accumulate(items.begin(), items.end(), 0.0,
                               [](double sum, const Item& item) { return sum + item.height; });
    };
    const double itemCount = double(top.size() + pictures.size() + 2);
    const double fixed = heights(top) + grid.height + footnote.height + (itemCount - 1) * spacing;
    const double pictureHeight = heights(pictures);
    const double scale = std::clamp((contentHeight - fixed) / pictureHeight, 0.0, 1.0);

    painter.fillRect(QRectF(QPointF(), pageSize), Qt::white);
    double y = margin;
    const auto place = [&](const Item& item, double height) {
        item.draw(painter, QRectF(margin, y, contentWidth, height));
        y += height + spacing;
    };
    for (const auto& item : top)
        place(item, item.height);
    for (const auto& item : pictures)
        place(item, item.height * scale);
    place(grid, grid.height);
    footnote.draw(painter, QRectF(margin, std::max(y, margin + contentHeight - footnote.height), contentWidth,
                                  footnote.height));
}

} // namespace Vantro
