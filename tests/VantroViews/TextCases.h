#pragma once

#include "Vantro/Model/AppModel.h"

#include "LocaleRuns.h"
#include "ShownTexts.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace TestViews {

// A model arranged one way and the texts a view of it shows.
struct TextCase {
    const char* name;
    std::function<void(Vantro::AppModel&)> arrange;
    QStringList shown;
};

// Each case on a fresh model and view, in each locale of TestLocales::inEach.
template<class View>
void expectShownTexts(const std::vector<TextCase>& cases)
{
    TestLocales::inEach([&] {
        for (const TextCase& c : cases) {
            SCOPED_TRACE(c.name);
            Vantro::AppModel model(false);
            View view(model);
            c.arrange(model);
            EXPECT_EQ(shownTexts(view), c.shown);
        }
    });
}

} // namespace TestViews
