#pragma once

#include <QWidget>

namespace Vantro {

class LiveController;
class RootView;

// What the shell shows in its window in Live mode: Live's root view over the
// controller's model.
class LiveView : public QWidget {
    Q_OBJECT
public:
    explicit LiveView(LiveController& controller, QWidget* parent = nullptr);

    RootView* rootView() const { return root_; }

private:
    RootView* root_;
};

} // namespace Vantro
