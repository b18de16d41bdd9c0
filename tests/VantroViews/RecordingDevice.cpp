/*
 * Implements a paint device whose engine stores texts and lines in the device's vectors as
 * QPainter draws, and drops pixmaps and filled shapes. Positions are kept in device coordinates,
 * with the painter's transform applied.
 */
#include "RecordingDevice.h"

#include <QPainter>
#include <QTextItem>

class RecordingDevice::Engine : public QPaintEngine {
public:
    // Claiming all features keeps QPainter from emulating any, so coordinates arrive untransformed
    // and the draw methods map them.
    explicit Engine(RecordingDevice& device) : QPaintEngine(QPaintEngine::AllFeatures), device_(device) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    // Filled shapes leave nothing to read. QPaintEngine's own polygon fallbacks
    // call each other without end.
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        device_.texts_.push_back({item.text(), painter()->transform().map(p), item.font()});
    }

    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            device_.lines_.push_back(painter()->transform().map(lines[i]));
    }

private:
    RecordingDevice& device_;
};

RecordingDevice::RecordingDevice(int width, int height)
    : width_(width), height_(height), engine_(std::make_unique<Engine>(*this))
{
}

// Defined here, where Engine is complete, because unique_ptr needs the full type to delete it.
RecordingDevice::~RecordingDevice() = default;

QPaintEngine* RecordingDevice::paintEngine() const
{
    return engine_.get();
}

const RecordingDevice::Text* RecordingDevice::find(const QString& text) const
{
    // The result points into texts_, so drawing more text can invalidate it.
    for (const Text& t : texts_) {
        if (t.text == text)
            return &t;
    }
    return nullptr;
}

int RecordingDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return width_;
    case PdmHeight:
        return height_;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        // A fixed 96 dpi keeps point sizes independent of the screen: 12 pt is 16 pixels.
        return 96;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
    case PdmDepth:
        return 32;
    case PdmNumColors:
        return INT_MAX;
    default:
        return 0;
    }
}
