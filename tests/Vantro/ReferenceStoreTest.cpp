/*
 * Checks that loads and saves of a reference list run in the order asked and are answered through
 * callbacks on the main thread once its event loop turns. Each test points a store at a list in
 * its own temporary folder and queues requests on it. Two of them wait for busy() to fall before
 * reading the answers; the one that destroys the store reads the file back through loadedFrom
 * instead, since no callback may run by then.
 */
#include "Vantro/Model/ReferenceStore.h"

#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

using ScopeKit::ReferenceListFile;
using ScopeKit::ReferenceTrace;
using Vantro::ReferenceStore;

namespace {

// Reads the list directly, without a store. A missing file or a failed load comes back as an empty
// list, so the caller's size check catches those too.
std::vector<ReferenceTrace> loadedFrom(const std::filesystem::path& url)
{
    ReferenceListFile file(url);
    auto result = file.load();
    auto* loaded = std::get_if<ReferenceListFile::loaded>(&result);
    return loaded ? loaded->references : std::vector<ReferenceTrace>{};
}

TEST(ReferenceStore, AnswersOnTheMainThreadInTheOrderAsked)
{
    TestSupport::TempDir folder;
    ReferenceStore store(folder / "references.json");
    ReferenceTrace trace;
    trace.samples = std::vector<float>(100000, 0.25f);
    std::vector<std::string> answers;
    auto onMain = [] { EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread()); };

    store.load([&](ReferenceListFile::LoadResult result) {
        onMain();
        EXPECT_TRUE(std::holds_alternative<ReferenceListFile::missing>(result));
        answers.push_back("load");
    });
    store.save({trace}, [&](const std::optional<QString>& error) {
        onMain();
        EXPECT_FALSE(error);
        answers.push_back("save");
    });
    // Finding one reference here proves that this load waited for the save before it; run early,
    // it would answer missing like the first.
    store.load([&](ReferenceListFile::LoadResult result) {
        auto* loaded = std::get_if<ReferenceListFile::loaded>(&result);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->references.size(), 1u);
        answers.push_back("load again");
    });
    EXPECT_TRUE(store.busy());
    EXPECT_TRUE(answers.empty()) << "nothing is answered before the main loop turns";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store.busy(); }, 30'000));
    EXPECT_EQ(answers, (std::vector<std::string>{"load", "save", "load again"}));
}

TEST(ReferenceStore, GoingAwayFinishesWhatWasAsked)
{
    TestSupport::TempDir folder;
    std::vector<ReferenceTrace> list(3);
    bool answered = false;
    {
        ReferenceStore store(folder / "references.json");
        store.save(list, [&](const std::optional<QString>&) { answered = true; });
        // The first save was asked with three references and the second with two, so two in the
        // file means that both the order and the last request survived the destructor.
        list.pop_back();
        store.save(list, [&](const std::optional<QString>&) { answered = true; });
    }
    // Delivers anything still posted to this thread, so a late answer would set the flag before it
    // is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered) << "an answer after the store went would reach a caller that went with it";
    const auto stored = loadedFrom(folder / "references.json");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].id, list[0].id);
    EXPECT_EQ(stored[1].id, list[1].id);
}

TEST(ReferenceStore, AFailedSaveAnswersWhy)
{
    TestSupport::TempDir folder;
    {
        std::ofstream blocking(folder / "Live"); // a file where the list's folder should be
    }
    ReferenceStore store(folder / "Live" / "references.json");
    std::optional<QString> why;
    store.save({ReferenceTrace()}, [&](const std::optional<QString>& error) { why = error; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store.busy(); }, 30'000));
    ASSERT_TRUE(why);
    EXPECT_FALSE(why->isEmpty());
}

} // namespace
