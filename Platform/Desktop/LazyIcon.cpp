#include "Platform/Desktop/LazyIcon.h"

#include <QIconEngine>
#include <QPainter>

#include <memory>
#include <optional>
#include <utility>

namespace Desktop {

namespace {

// Hands every request to the icon `make` gives, made at the first of them.
// Copies share the making, so an icon copied before its first use is made once.
class LazyIconEngine : public QIconEngine {
public:
    struct Source {
        std::function<QIcon()> make;
        std::optional<QIcon> icon;
    };

    explicit LazyIconEngine(std::shared_ptr<Source> source) : source_(std::move(source)) {}

    QIconEngine* clone() const override { return new LazyIconEngine(source_); }
    QString key() const override { return QStringLiteral("Desktop::LazyIcon"); }
    // Known without making it: an icon is asked for only where one is wanted.
    bool isNull() override { return false; }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    // `size` is in device pixels here; the icon takes it in its own units and scales it back.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size / scale, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }

private:
    const QIcon& icon() const
    {
        if (!source_->icon)
            source_->icon = source_->make();
        return *source_->icon;
    }

    std::shared_ptr<Source> source_;
};

} // namespace

QIcon lazyIcon(std::function<QIcon()> make)
{
    return QIcon(new LazyIconEngine(std::make_shared<LazyIconEngine::Source>(std::move(make))));
}

} // namespace Desktop
