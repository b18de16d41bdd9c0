#pragma once

#include <QSize>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A window of `size`, prepared, shown and active.
template <typename W>
std::unique_ptr<W> shown(QSize size, const std::function<void(W&)>& prepare = {})
{
    auto window = std::make_unique<W>();
    window->resize(size);
    if (prepare)
        prepare(*window);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    return window;
}
