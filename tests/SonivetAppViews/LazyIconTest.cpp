/*
 * Compares an icon whose pictures are made on demand with one loaded directly from the same
 * resource. The first test counts the maker's calls across two copies, the second sets the
 * pictures of both icons side by side.
 */
#include "Platform/Desktop/LazyIcon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

const QString iconFile = QStringLiteral(":/SonivetApp/sonivet.svg");

QImage painted(const QIcon& icon, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so without this fill two equal paintings could compare
    // unequal.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, image.rect());
    return image;
}

} // namespace

// Declaring, copying and testing the icon makes nothing; the first question
// about its pictures makes it, once for every copy.
TEST(LazyIcon, MadeAtTheFirstAskOnceForAllCopies)
{
    int made = 0;
    // The maker keeps a reference to the counter, which is therefore declared first and outlives
    // both icons.
    const QIcon icon = Desktop::lazyIcon([&made] {
        ++made;
        return QIcon(iconFile);
    });
    const QIcon copy = icon;
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(copy.pixmap(32, 32).isNull());
    // Fails only when both answers are empty, so an icon that lists no fixed sizes still passes on
    // its actual size.
    EXPECT_FALSE(icon.availableSizes().isEmpty() && icon.actualSize(QSize(48, 48)).isEmpty());
    EXPECT_EQ(made, 1);
}

// Every picture is the made icon's own: sizes, pixmaps at each scale, painting.
TEST(LazyIcon, PicturesAreTheMadeIconsOwn)
{
    const QIcon made(iconFile);
    const QIcon lazy = Desktop::lazyIcon([] { return QIcon(iconFile); });
    EXPECT_EQ(lazy.availableSizes(), made.availableSizes());
    for (const QSize size : {QSize(16, 16), QSize(64, 64), QSize(100, 60)}) {
        EXPECT_EQ(lazy.actualSize(size), made.actualSize(size)) << size.width();
        // At 16 × 16 these scales ask for 16, 20 and 32 device pixels.
        for (const qreal scale : {1.0, 1.25, 2.0}) {
            const QPixmap a = lazy.pixmap(size, scale), b = made.pixmap(size, scale);
            EXPECT_EQ(a.devicePixelRatio(), b.devicePixelRatio()) << size.width() << " " << scale;
            EXPECT_EQ(a.toImage(), b.toImage()) << size.width() << " " << scale;
        }
        EXPECT_EQ(painted(lazy, size), painted(made, size)) << size.width();
    }
    EXPECT_EQ(lazy.pixmap(QSize(32, 32), QIcon::Disabled).toImage(),
              made.pixmap(QSize(32, 32), QIcon::Disabled).toImage());
}
