#pragma once

#include "Vantro/Sheets/SheetFrame.h"

#include <functional>

namespace Vantro {

class AppModel;

// The warning shown before the generator first plays through a real output:
// the output it would play through, what protects the ears and the gear, and
// Cancel or the button that accepts for good and starts what was held back:
// the generator, or the Bode sweep when `startSweep` is set.
class GeneratorWarningSheet : public SheetFrame {
    Q_OBJECT
public:
    GeneratorWarningSheet(AppModel& model, bool startSweep, std::function<void()> dismiss, QWidget* parent = nullptr);

private:
    void accept();

    AppModel& model_;
    bool startSweep_;
    std::function<void()> dismiss_;
};

} // namespace Vantro
