// The more-apps feed at its largest: 200 entries with translations into four
// languages, padded by an ignored key to exactly 256 KiB. decodeFeed reads and
// validates it; buildAndPaintList builds the list view over its entries and
// paints it offscreen at the window's 440 × 400. The peer, parseOnly, is Qt's
// JSON parser alone on the same bytes.
#include "MoreAppsKit/MoreAppsList.h"
#include "MoreAppsKit/MoreAppsListView.h"
#include "MoreAppsKit/MoreAppsValidator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <benchmark/benchmark.h>

using namespace MoreAppsKit;

namespace {

QByteArray largestFeed()
{
    QJsonArray apps;
    for (int i = 0; i < MoreAppsValidator::maxApps; ++i) {
        const QString id = QStringLiteral("app-%1").arg(i);
        QJsonObject localized;
        for (const char* language : {"es", "de", "fr", "pt"})
            localized.insert(language, QJsonObject{{"name", QStringLiteral("Nombre %1 %2").arg(language).arg(i)},
                                                   {"detail", QString(40, QChar(0xE9)) + QString(70, 'e')}});
        apps.append(QJsonObject{{"id", id},
                                {"name", QStringLiteral("Application %1").arg(i)},
                                {"detail", QStringLiteral("One line about it, long enough to wrap once in the window.")},
                                {"symbol", "waveform.path"},
                                {"tint", "teal"},
                                {"url", i % 2 ? "https://apps.apple.com/app/id" + QString::number(i)
                                              : "https://pellowin.com/mac/" + id},
                                {"bundleId", "com.pellowin." + id},
                                {"localized", localized}});
    }
    QByteArray document = QJsonDocument(QJsonObject{{"schema", 1}, {"apps", apps}}).toJson(QJsonDocument::Compact);
    const qsizetype room = MoreAppsValidator::maxBytes - document.size() - qsizetype(sizeof(",\"pad\":\"\"") - 1);
    if (room < 0)
        qFatal("the benchmark's feed is %lld bytes too large", qlonglong(-room));
    document.chop(1);
    return document + ",\"pad\":\"" + QByteArray(room, 'x') + "\"}";
}

void decodeFeed(benchmark::State& state)
{
    const QByteArray document = largestFeed();
    for (auto _ : state)
        benchmark::DoNotOptimize(MoreAppsValidator::decode(document, MoreAppsValidator::maxApps));
    state.counters["bytes"] = double(document.size());
}

void parseOnly(benchmark::State& state)
{
    const QByteArray document = largestFeed();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(document));
}

void buildAndPaintList(benchmark::State& state)
{
    const MoreAppsFeed feed = MoreAppsValidator::decode(largestFeed(), MoreAppsValidator::maxApps);
    const MoreAppsConfig config("sonivet", std::nullopt, true, std::nullopt, false);
    const MoreAppsLoader loader{{}, QStringLiteral("/nonexistent"), [] { return std::nullopt; }, {}, {}};
    for (auto _ : state) {
        auto* list = new MoreAppsList(config, loader, false);
        list->apply(feed, MoreAppsSource::bundled);
        MoreAppsListView view(list);
        view.resize(440, 400);
        benchmark::DoNotOptimize(view.grab());
    }
}

} // namespace

BENCHMARK(decodeFeed)->Unit(benchmark::kMillisecond);
BENCHMARK(parseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(buildAndPaintList)->Unit(benchmark::kMillisecond);
