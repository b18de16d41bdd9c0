#pragma once

#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPointF>
#include <QString>

#include <memory>
#include <vector>

// A paint device that keeps what is drawn on it instead of pixels: every text
// with the point it was drawn at (its baseline's left end) and font, and every
// line. Drawing tests read texts and anchors from it.
class RecordingDevice : public QPaintDevice {
public:
    struct Text {
        QString text;
        QPointF baseline;
        QFont font;
    };

    RecordingDevice(int width, int height);
    ~RecordingDevice() override;

    QPaintEngine* paintEngine() const override;

    const std::vector<Text>& texts() const { return texts_; }
    const std::vector<QLineF>& lines() const { return lines_; }
    // The first text equal to `text`; none when nothing like it was drawn.
    const Text* find(const QString& text) const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    friend class Engine;

    int width_;
    int height_;
    std::unique_ptr<Engine> engine_;
    std::vector<Text> texts_;
    std::vector<QLineF> lines_;
};
