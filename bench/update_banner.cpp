// Release notes of 64 KiB made of one unclosed tag repeated, the feed text
// that made the script-and-style pattern quadratic, or of tables and lists
// nested as deep as 64 KiB go, which a rich-text layout takes exponential time
// over, converted to plain lines (notesText). The peer, scriptStylePattern, is
// that pattern alone on the "<script>" notes.
#include "update_banner/UpdateBannerLogic.h"

#include <QRegularExpression>
#include <benchmark/benchmark.h>

#include <array>

using namespace update_banner;

namespace {

const std::array<const char*, 10> unclosedTags{"<script>", "<style>", "<p", "<li", "<div", "<", "<br",
                                               "<table><tr><td>", "<ul><li>", "<ol><li><table><tr><td>"};

QString unclosed(const char* tag)
{
    const QString piece = QString::fromLatin1(tag);
    return piece.repeated(64 * 1024 / piece.size());
}

void notesText(benchmark::State& state)
{
    const char* tag = unclosedTags[std::size_t(state.range(0))];
    state.SetLabel(tag);
    const QString notes = unclosed(tag);
    for (auto _ : state)
        benchmark::DoNotOptimize(UpdateBannerLogic::notesText(notes, std::nullopt));
}
BENCHMARK(notesText)->DenseRange(0, int(unclosedTags.size()) - 1)->Unit(benchmark::kMillisecond);

void scriptStylePattern(benchmark::State& state)
{
    static const QRegularExpression pattern(QStringLiteral("(?is)<(script|style)[^>]*>.*?</\\1>"));
    const QString notes = unclosed("<script>");
    for (auto _ : state) {
        QString text = notes;
        benchmark::DoNotOptimize(text.remove(pattern));
    }
}
BENCHMARK(scriptStylePattern)->Unit(benchmark::kMillisecond);

} // namespace
