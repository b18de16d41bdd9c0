#include "SonivetKit/ReportPdf.h"

#include "SonivetKit/Fmt.h"
#include "SonivetKit/Report.h"

#include <QBuffer>
#include <QDateTime>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <array>

namespace SonivetKit::Report {

namespace {

// Page geometry in points. Positions are given from the bottom-left corner
// with y growing upwards, as on paper; `at` turns them into painter coordinates.
constexpr double W = 792, H = 612;
constexpr double rowHeight = 17;
constexpr int firstPageRows = int((H - 80 - 150) / rowHeight);  // 22
constexpr int laterPageRows = int((H - 80 - 70) / rowHeight);   // 27

QPointF at(double x, double y) { return {x, H - y}; }

struct Column {
    const char* title;
    double width;
    bool rightAligned;
};
constexpr std::array<Column, 7> columns{{
    {"File", 238, false},
    {"Integrated", 64, true},
    {"Diff.", 44, true},
    {"LRA", 40, true},
    {"True peak", 58, true},
    {"Max S", 50, true},
    {"Result", 218, false},
}};

QFont uiFont(double size, bool bold)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (font.family().isEmpty())
        font = QFont(QStringLiteral("Helvetica"));
    font.setPointSizeF(size);
    font.setBold(bold);
    return font;
}

QString q(const std::string& text) { return QString::fromStdString(text); }

// One line of text, cut with "…" when wider than maxWidth. A right-aligned
// line ends at x instead of starting there.
void drawLine(QPainter& painter, const QString& text, const QFont& font, double grey, double x, double y,
              double maxWidth, bool rightAligned = false)
{
    painter.setFont(font);
    painter.setPen(QColor::fromRgbF(grey, grey, grey));
    QFontMetricsF metrics(font, painter.device());
    QString fitted = metrics.horizontalAdvance(text) > maxWidth
                         ? metrics.elidedText(text, Qt::ElideRight, maxWidth)
                         : text;
    double start = rightAligned ? x - metrics.horizontalAdvance(fitted) : x;
    painter.drawText(at(start, y), fitted);
}

struct RowCells {
    std::array<QString, 7> text;
    bool boldResult = false;
};

RowCells cellsOf(const ReportRow& row, const DeliverySpec& preset)
{
    const std::optional<Verdict> verdict = row.verdict(preset);
    auto number = [&](std::optional<double> LoudnessResult::*field, bool plus) {
        return q(row.result ? Fmt::signedOrText((*row.result).*field, plus, "—") : "—");
    };

    std::string result;
    if (row.error)
        result = "Error: " + *row.error;
    else if (!verdict)
        result = "—";
    else
        result = verdict->line();
    if (row.fix)
        result += " · Fix: " + *row.fix;

    RowCells cells;
    cells.text = {
        q(row.name),
        number(&LoudnessResult::integrated, false),
        q(verdict && verdict->delta ? Fmt::signedText(*verdict->delta, true) : "—"),
        number(&LoudnessResult::loudnessRange, false),
        number(&LoudnessResult::truePeak, true),
        number(&LoudnessResult::maxShortTerm, false),
        q(result),
    };
    cells.boldResult = !(verdict && verdict->status == Verdict::Status::pass);
    return cells;
}

QString totalsLine(size_t rowCount, const Counts& counts, const QString& dateText)
{
    QString line = QString::number(rowCount) + (rowCount == 1 ? " file" : " files") + ": " +
                   QString::number(counts.pass) + " pass, " + QString::number(counts.fail) + " fail";
    if (counts.noReading > 0)
        line += ", " + QString::number(counts.noReading) + " without a reading";
    return line + " · " + dateText;
}

QString dateText(std::chrono::system_clock::time_point date)
{
    QLocale locale;
    QDateTime when = QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count());
    // Qt's C locale gives seconds even in its short time; a report's date needs none.
    const QString time = locale.language() == QLocale::C ? "HH:mm" : locale.timeFormat(QLocale::ShortFormat);
    return locale.toString(when, locale.dateFormat(QLocale::LongFormat) + " " + time);
}

// Draws the header block and returns the baseline of the table header.
double drawHeader(QPainter& painter, int page, const QString& title, const DeliverySpec& preset,
                  const QString& totals)
{
    if (page > 1) {
        drawLine(painter, title + " (continued)", uiFont(10, true), 0, 40, H - 40 - 14, W - 80);
        return H - 40 - 14 - 24;
    }
    double y = H - 40 - 20;
    drawLine(painter, title, uiFont(18, true), 0, 40, y, W - 80);
    y -= 20;
    drawLine(painter, q(preset.name + ": " + preset.oneLine()), uiFont(10.5, true), 0, 40, y, W - 80);
    y -= 14;
    std::string source = "Source: " + preset.sourceName;
    if (preset.sourceURL)
        source += " · " + *preset.sourceURL;
    drawLine(painter, q(source), uiFont(9, false), 0.35, 40, y, W - 80);
    if (preset.caution) {
        y -= 13;
        drawLine(painter, q(*preset.caution), uiFont(9, false), 0.35, 40, y, W - 80);
    }
    y -= 18;
    drawLine(painter, totals, uiFont(10.5, false), 0, 40, y, W - 80);
    return y - 26;
}

void drawCells(QPainter& painter, const std::array<QString, 7>& text, double y, const QFont& font,
               const QFont& resultFont)
{
    double x = 40;
    for (size_t c = 0; c < columns.size(); ++c) {
        const Column& column = columns[c];
        const QFont& cellFont = c == columns.size() - 1 ? resultFont : font;
        double anchor = column.rightAligned ? x + column.width - 6 : x;
        drawLine(painter, text[c], cellFont, 0, anchor, y, column.width - 6, column.rightAligned);
        x += column.width;
    }
}

void drawFooter(QPainter& painter, int page, int pageCount, const QString& creator)
{
    QRectF noteBox(at(40, 15 + 28), QSizeF(W - 160, 28));
    painter.save();
    painter.setClipRect(noteBox);  // lines that do not fit are not drawn
    painter.setFont(uiFont(7, false));
    painter.setPen(QColor::fromRgbF(0.4, 0.4, 0.4));
    painter.drawText(noteBox, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, q(std::string(methodNote)));
    painter.restore();

    QString label = creator + " · page " + QString::number(page) + " of " + QString::number(pageCount);
    drawLine(painter, label, uiFont(7, false), 0.4, W - 40, 36, 150, true);
}

} // namespace

std::string pdf(const std::vector<ReportRow>& rows, const DeliverySpec& preset, const std::string& title,
                const std::string& creator, std::chrono::system_clock::time_point date)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        throw PdfError();

    QPdfWriter writer(&buffer);
    writer.setResolution(72);  // one device unit is one point
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF()));
    writer.setTitle(q(title));
    writer.setCreator(q(creator));

    const QString totals = totalsLine(rows.size(), counts(rows, preset), dateText(date));
    std::vector<RowCells> cells;
    cells.reserve(rows.size());
    for (const auto& row : rows)
        cells.push_back(cellsOf(row, preset));

    int pageCount = 1;
    if (rows.size() > size_t(firstPageRows))
        pageCount += int((rows.size() - firstPageRows + laterPageRows - 1) / laterPageRows);

    std::array<QString, 7> titles;
    std::transform(columns.begin(), columns.end(), titles.begin(), [](const Column& c) { return QString(c.title); });

    QPainter painter;
    if (!painter.begin(&writer))
        throw PdfError();
    size_t next = 0;
    for (int page = 1; page <= pageCount; ++page) {
        if (page > 1)
            writer.newPage();
        double y = drawHeader(painter, page, q(title), preset, totals);
        drawCells(painter, titles, y, uiFont(8.5, true), uiFont(8.5, true));
        painter.setPen(QPen(QColor::fromRgbF(0.6, 0.6, 0.6), 0.6));
        painter.drawLine(at(40, y - 5), at(W - 40, y - 5));

        size_t pageRows = std::min(rows.size() - next, size_t(page == 1 ? firstPageRows : laterPageRows));
        for (size_t i = 0; i < pageRows; ++i, ++next) {
            double baseline = y - rowHeight * double(i + 1);
            if (i % 2 == 1)
                painter.fillRect(QRectF(at(38, baseline - 5 + rowHeight), QSizeF(W - 76, rowHeight)),
                                 QColor::fromRgbF(0.95, 0.95, 0.95));
            drawCells(painter, cells[next].text, baseline, uiFont(8.5, false),
                      uiFont(8.5, cells[next].boldResult));
        }
        if (rows.empty())
            drawLine(painter, "No files.", uiFont(9, false), 0, 40, y - rowHeight, 300);
        drawFooter(painter, page, pageCount, q(creator));
    }
    if (!painter.end() || bytes.isEmpty())
        throw PdfError();
    return bytes.toStdString();
}

} // namespace SonivetKit::Report
