#include "ScopeKit/CSV.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace ScopeKit::CSV {

namespace {

// Whether the C library reads the whole text as one number, whatever the
// process locale. Leading white space would be skipped by strtod: not a number.
bool readsAsNumber(std::string_view text)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    if (text.empty() || std::string_view("\0 \t\n\v\f\r", 7).find(text.front()) != std::string_view::npos)
        return false;
    const std::string copy(text);
    char* end = nullptr;
    strtod_l(copy.c_str(), &end, cLocale);
    return end == copy.c_str() + copy.size();
}

// Spreadsheets run a cell as a formula when it starts with one of these, and
// some first strip a leading tab or carriage return, so those are guarded too.
bool startsLikeAFormula(std::string_view text)
{
    return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

std::string lines(const std::vector<std::vector<std::string>>& table)
{
    std::string text;
    for (const auto& cells : table)
        text += row(cells) + '\n';
    return text;
}

template<typename T>
const T* at(const std::vector<T>& list, std::size_t index)
{
    return index < list.size() ? &list[index] : nullptr;
}

std::string channelName(const std::vector<std::string>& names, std::size_t index)
{
    const std::string* name = at(names, index);
    return name ? *name : "ch" + std::to_string(index + 1);
}

} // namespace

std::string field(std::string_view text)
{
    std::string guarded;
    if (startsLikeAFormula(text) && !readsAsNumber(text))
        guarded = '\'';
    guarded += text;
    std::string cell = "\"";
    for (char c : guarded)
        cell += c == '"' ? std::string("\"\"") : std::string(1, c);
    return cell + '"';
}

std::string number(std::optional<double> value)
{
    if (!value || !std::isfinite(*value))
        return {};
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, *value, std::chars_format::general, 9);
    return std::string(text, result.ptr);
}

std::string row(const std::vector<std::string>& cells)
{
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += ',';
        line += cells[i];
    }
    return line;
}

std::string waveform(const ScopeFrame& frame, const std::vector<std::string>& names,
                     const std::vector<ChannelCalibration>& calibrations, const std::vector<bool>& inverted,
                     const std::optional<std::string>& note)
{
    std::vector<std::vector<std::string>> table;
    if (note)
        table.push_back({field("# " + *note)});

    const std::size_t channels = frame.channels.size();
    std::vector<std::string> titles{field("time_s")};
    std::vector<double> factors;
    for (std::size_t c = 0; c < channels; ++c) {
        const ChannelCalibration* calibration = at(calibrations, c);
        const bool volts = calibration && calibration->isCalibrated();
        titles.push_back(field(channelName(names, c) + (volts ? " (V)" : " (FS)")));
        factors.push_back(readingFactor(calibrations, inverted, c));
    }
    table.push_back(titles);

    for (std::size_t k = 0; k < frame.sampleCount(); ++k) {
        std::vector<std::string> cells{number(double(k) / frame.sampleRate + frame.firstSampleTime)};
        for (std::size_t c = 0; c < channels; ++c) {
            const float* sample = at(frame.channels[c], k);
            cells.push_back(sample ? number(factors[c] * *sample) : std::string());
        }
        table.push_back(cells);
    }
    return lines(table);
}

std::string spectrum(const std::vector<std::vector<float>>& spectra, const std::vector<std::string>& names,
                     double sampleRate)
{
    const std::size_t bins = spectra.empty() ? 0 : spectra.front().size();
    if (bins < 2)
        return lines({{field("frequency_hz")}});

    std::vector<std::vector<std::string>> table;
    std::vector<std::string> titles{field("frequency_hz")};
    for (std::size_t s = 0; s < spectra.size(); ++s)
        titles.push_back(field(channelName(names, s) + " (dBFS)"));
    table.push_back(titles);

    for (std::size_t k = 0; k < bins; ++k) {
        std::vector<std::string> cells{number(double(k) * sampleRate / double(2 * bins - 2))};
        for (const std::vector<float>& levels : spectra) {
            const float* level = at(levels, k);
            cells.push_back(level ? number(*level) : std::string());
        }
        table.push_back(cells);
    }
    return lines(table);
}

std::string bode(const std::vector<BodePoint>& points)
{
    std::vector<std::vector<std::string>> table{
        {field("frequency_hz"), field("gain_db"), field("phase_deg"), field("level_dbfs"), field("valid")}};
    for (const BodePoint& point : points)
        table.push_back({number(point.frequency), number(point.gainDB), number(point.phaseDegrees),
                         number(point.levelDB), point.valid ? "1" : "0"});
    return lines(table);
}

std::string table(const std::vector<std::string>& titles, const std::vector<std::vector<std::string>>& rows)
{
    auto textCells = [](const std::vector<std::string>& texts) {
        std::vector<std::string> cells;
        for (const std::string& text : texts)
            cells.push_back(field(text));
        return cells;
    };
    std::vector<std::vector<std::string>> table{textCells(titles)};
    for (const auto& texts : rows)
        table.push_back(textCells(texts));
    return lines(table);
}

} // namespace ScopeKit::CSV
