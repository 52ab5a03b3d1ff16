#include "shell/widgets/logo.h"

#include "qt_printing.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

namespace veskarin {
namespace {

// The windows paint the drawing the desktop installs (resources/veskarin.svg, built in): a deep
// blue rounded square with a light ring and keyhole, clear around it; never an empty picture.
TEST(Logo, IsTheInstalledDrawing) {
    const QColor background(0x1d, 0x3b, 0x8b);
    const QColor glyph(0xee, 0xf3, 0xff);
    for (int size : {64, 128}) {
        const QImage logo = VeskarinLogo(size).toImage();
        const auto at = [&](int x, int y) { return logo.pixelColor(x * size / 64, y * size / 64); };
        EXPECT_EQ(at(0, 0).alpha(), 0) << size;  // outside the rounded corner
        EXPECT_EQ(at(10, 32), background) << size;
        EXPECT_EQ(at(13, 32), glyph) << size;  // the ring
        EXPECT_EQ(at(32, 27), glyph) << size;  // the keyhole
        EXPECT_EQ(at(32, 45), background) << size;
    }
}

}  // namespace
}  // namespace veskarin
