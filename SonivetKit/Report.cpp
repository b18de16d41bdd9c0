#include "SonivetKit/Report.h"

#include "SonivetKit/Fmt.h"

#include <array>
#include <cstdlib>
#include <locale.h>

namespace SonivetKit::Report {

namespace {

// Whether strtod in the C locale takes the whole text as one number. from_chars
// would refuse a leading '+' and hexadecimal forms, which strtod accepts.
bool readsAsNumber(const std::string& text)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    if (text.empty())
        return false;
    char* end = nullptr;
    strtod_l(text.c_str(), &end, cLocale);
    return end == text.c_str() + text.size();
}

std::string joinedLine(const std::array<std::string, 17>& cells)
{
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += ',';
        line += csvField(cells[i]);
    }
    return line + "\r\n";
}

std::array<std::string, 17> cells(const ReportRow& row, const DeliverySpec& preset)
{
    using Fmt::optionalOneDecimal;
    const std::optional<LoudnessResult>& r = row.result;
    std::optional<Verdict> verdict = row.verdict(preset);

    auto reading = [&](std::optional<double> LoudnessResult::*field) {
        return r ? optionalOneDecimal((*r).*field) : std::string();
    };
    std::string result, notes;
    if (row.error) {
        result = "Error";
        notes = *row.error;
    } else if (verdict) {
        result = label(verdict->status);
        notes = verdict->problemText();
    }

    return {
        row.name,
        row.folder,
        row.format,
        r ? Fmt::fixed(r->duration, 2) : "",
        reading(&LoudnessResult::integrated),
        optionalOneDecimal(preset.target),
        verdict ? optionalOneDecimal(verdict->delta) : "",
        optionalOneDecimal(preset.tolerance),
        reading(&LoudnessResult::loudnessRange),
        reading(&LoudnessResult::maxShortTerm),
        reading(&LoudnessResult::maxMomentary),
        reading(&LoudnessResult::truePeak),
        optionalOneDecimal(verdict ? verdict->ceiling : preset.maxTruePeak),
        reading(&LoudnessResult::samplePeak),
        result,
        notes,
        row.fix.value_or(""),
    };
}

} // namespace

std::string csvField(std::string_view text)
{
    std::string field;
    if (!text.empty()) {
        char first = text.front();
        bool formulaLead = first == '=' || first == '+' || first == '-' || first == '@';
        bool controlLead = first == '\t' || first == '\r';
        if (controlLead || (formulaLead && !readsAsNumber(std::string(text))))
            field.push_back('\'');
    }
    field += text;
    if (field.find_first_of(",\"\r\n") == std::string::npos)
        return field;
    std::string quoted = "\"";
    for (char c : field)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string csv(const std::vector<ReportRow>& rows, const DeliverySpec& preset)
{
    std::string text = joinedLine({"File", "Folder", "Format", "Duration (s)", "Integrated (LUFS)", "Target (LUFS)",
                                   "Difference (LU)", "Tolerance (LU)", "Loudness range (LU)",
                                   "Max short-term (LUFS)", "Max momentary (LUFS)", "True peak (dBTP)",
                                   "Ceiling (dBTP)", "Sample peak (dBFS)", "Result", "Notes", "Fix"});
    for (const auto& row : rows)
        text += joinedLine(cells(row, preset));
    return text;
}

Counts counts(const std::vector<ReportRow>& rows, const DeliverySpec& preset)
{
    Counts c;
    for (const auto& row : rows) {
        std::optional<Verdict> verdict = row.verdict(preset);
        if (!verdict || verdict->status == Verdict::Status::unmeasurable)
            ++c.noReading;
        else if (verdict->status == Verdict::Status::pass)
            ++c.pass;
        else
            ++c.fail;
    }
    return c;
}

} // namespace SonivetKit::Report
