#pragma once

#include "Vantro/Audio/AudioDevice.h"

#include <QWidget>

namespace Vantro {

class Chip;
class SelectableLabel;

// A rate as the device report writes it: "48.0 kHz".
QString rateText(double hertz);

// One audio device in the device report, on a faint rounded panel: its name,
// marked "In use" while Live listens to it, then its transport, channel counts
// and rate, the rates it offers, and a note when its input is mono. Every line
// is plain text the user can select and copy.
class DeviceCard : public QWidget {
    Q_OBJECT
public:
    explicit DeviceCard(QWidget* parent = nullptr);

    // Shows the device's lines, in place.
    void setDevice(const AudioDevice& device, bool inUse);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SelectableLabel* name_;
    Chip* inUse_;
    SelectableLabel* details_;
    SelectableLabel* rates_;
    SelectableLabel* mono_;
};

} // namespace Vantro
