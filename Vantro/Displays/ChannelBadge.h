#pragma once

#include <QWidget>

namespace Vantro {

// The channel number ("1" or "2") in black on a small rounded square in the
// channel's picture colour; decoration beside a text that names the channel.
class ChannelBadge : public QWidget {
    Q_OBJECT
public:
    // `channel` is the index: 0 for channel 1.
    explicit ChannelBadge(int channel, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int channel_;
};

} // namespace Vantro
