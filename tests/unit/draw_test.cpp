/*
 * Checks DrawSurface by drawing sprites on a small filled surface and comparing the result, pixel
 * by pixel, with a slower or simpler way to get the same picture. Plain draws are held against
 * referenceDraw(), and rotated draws against plain draws of a sprite turned beforehand, so the
 * plain draw has to be right before the rotation tests mean much. A long random run then checks
 * that redrawing only the changed parts gives the same frame as drawing it whole. The last test
 * covers looking up sprites by name.
 */
#include "platform/draw_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/error.h"

using platform::Bitmap;
using platform::Colour;
using platform::DrawSurface;
using platform::rgb;

namespace {

constexpr Colour Lime = rgb(0, 255, 0);
// Differs from the sprite colours used with it, so a pixel still of this colour counts as not
// drawn.
constexpr Colour Ground = rgb(1, 2, 3);

// Every pixel distinct, with a lime diagonal stripe for the key.
std::unique_ptr<Bitmap> pattern(int w, int h, bool keyed = true) {
    // The blue of 200 keeps the other pixels apart from the key. Pixel (0, 0) is lime, so the
    // corner of a keyed pattern is see-through; without the key the stripe is drawn like any other
    // colour.
    auto b = std::make_unique<Bitmap>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->setPixel(x, y, (x + y) % 5 == 0 ? Lime : rgb(10 + x, 20 + y, 200));
    if (keyed) b->setKey(Lime);
    return b;
}

// Reference plain draw: one pixel at a time.
void referenceDraw(DrawSurface& s, const Bitmap& b, long long x, long long y) {
    for (int j = 0; j < b.height(); ++j)
        for (int i = 0; i < b.width(); ++i) {
            // Wide integers, because the tests place sprites at INT_MAX, where adding `i` to an
            // int would overflow.
            const long long px = x + i, py = y + j;
            if (px < 0 || py < 0 || px >= s.width() || py >= s.height()) continue;
            if (b.keyed() && b.pixel(i, j) == b.key()) continue;
            s.bitmap().setPixel(int(px), int(py), b.pixel(i, j));
        }
}

// The sprite turned a quarter turn clockwise `quarters` times.
std::unique_ptr<Bitmap> turned(const Bitmap& b, int quarters) {
    const int w = b.width(), h = b.height();
    // An odd number of quarter turns swaps the sides: 10 x 6 becomes 6 x 10.
    const bool swap = quarters % 2 == 1;
    auto out = std::make_unique<Bitmap>(swap ? h : w, swap ? w : h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int nx = x, ny = y;
            // With h = 6 the top-left pixel (0, 0) goes to (5, 0), the top-right corner, so this
            // is clockwise. `quarters` is expected in 0 to 3, and 0 keeps the pixels in place.
            if (quarters == 1) nx = h - 1 - y, ny = x;
            if (quarters == 2) nx = w - 1 - x, ny = h - 1 - y;
            if (quarters == 3) nx = y, ny = w - 1 - x;
            out->setPixel(nx, ny, b.pixel(x, y));
        }
    if (b.keyed()) out->setKey(b.key());
    return out;
}

DrawSurface ground(int w = 48, int h = 40) {
    DrawSurface s(w, h);
    s.fill(Ground);
    return s;
}

// Loops over the size of `a`, so `b` must be at least as large. The counter is raised only for
// differing pixels, and the first of them is kept for the message.
testing::AssertionResult same(const DrawSurface& a, const DrawSurface& b) {
    int diffs = 0;
    std::string first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && diffs++ == 0)
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    if (diffs == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << diffs << " pixels differ, first at " << first;
}

bool untouched(const DrawSurface& s) {
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.pixel(x, y) != Ground) return false;
    return true;
}

}  // namespace

TEST(DrawSurface, FillCoversEverything) {
    DrawSurface s(569, 458);
    EXPECT_EQ(s.width(), 569);
    EXPECT_EQ(s.height(), 458);
    s.fill(Ground);
    EXPECT_TRUE(untouched(s));
    s.fill(0);
    EXPECT_EQ(s.pixel(0, 0), 0u);
    // The last pixel of the last row, which a fill that stops short would miss.
    EXPECT_EQ(s.pixel(568, 457), 0u);
}

TEST(DrawSurface, PlainDrawPlacesCornerSkipsKeyAndClips) {
    auto keyed = pattern(13, 9);
    auto opaque = pattern(13, 9, false);
    // For a 13 x 9 sprite on 48 x 40: x = -12 leaves one column visible and -13 none, (47, 39)
    // leaves one pixel, and 48 or 40 lies just outside. The places near INT_MIN and INT_MAX catch
    // clipping that overflows.
    const std::pair<long long, long long> places[] = {
        {5, 7},    {0, 0},      {-4, -3},   {40, 35},   {-12, 10}, {47, 39},
        {-13, 0},  {48, 0},     {0, -9},    {0, 40},    {-100000, -100000},
        {100000, 5}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN + 3, 4}, {4, INT_MAX - 3},
    };
    for (const Bitmap* b : {keyed.get(), opaque.get()})
        for (auto [x, y] : places) {
            SCOPED_TRACE(std::string(b->keyed() ? "keyed" : "opaque") + " at " + std::to_string(x) + ", " +
                         std::to_string(y));
            DrawSurface got = ground(), want = ground();
            got.draw(*b, int(x), int(y));
            referenceDraw(want, *b, x, y);
            EXPECT_TRUE(same(got, want));
        }
    DrawSurface s = ground();
    s.draw(*keyed, 5, 7);
    EXPECT_EQ(s.pixel(5, 7), Ground);             // keyed corner pixel left out
    // Pixel (1, 0) of the pattern: 10 + 1, 20 + 0, 200.
    EXPECT_EQ(s.pixel(6, 7), rgb(11, 20, 200));
}

TEST(DrawSurface, RotatedAtAngleZeroIsThePlainDrawAboutTheCentre) {
    for (int size : {20, 16, 10}) {
        auto b = pattern(size, size);
        // 256 steps make a full turn, so these all mean no rotation.
        for (int angle : {0, 256, -256, 512}) {
            for (auto [cx, cy] : {std::pair{24, 20}, {3, 2}, {46, 39}}) {
                SCOPED_TRACE(std::to_string(size) + " at angle " + std::to_string(angle) + ", centre " +
                             std::to_string(cx) + ", " + std::to_string(cy));
                DrawSurface got = ground(), want = ground();
                got.drawRotated(*b, cx, cy, size, size, angle);
                // drawRotated takes the centre, draw the top-left corner: size 20 at (24, 20)
                // starts at (14, 10). At (3, 2) it starts at (-7, -8), so clipping is compared
                // too.
                want.draw(*b, cx - size / 2, cy - size / 2);
                EXPECT_TRUE(same(got, want));
            }
        }
    }
}

TEST(DrawSurface, RotatedQuarterTurnsAreExactAndClockwise) {
    struct Case {
        int w, h, angle, quarters;
    };
    // 64 steps are a quarter turn. Negative and large angles wrap: -64 is 192 or three quarters,
    // -192 is 64 or one, and 64 + 256 * 3 is one again. The 10 x 6 cases catch a mix-up of width
    // and height.
    const Case cases[] = {
        {20, 20, 64, 1}, {16, 16, 64, 1}, {10, 10, 64, 1}, {20, 20, 128, 2}, {16, 16, 192, 3},
        {20, 20, -64, 3}, {10, 10, -192, 1}, {16, 16, 64 + 256 * 3, 1}, {10, 6, 64, 1}, {10, 6, 192, 3},
    };
    for (const Case& c : cases) {
        auto b = pattern(c.w, c.h);
        auto t = turned(*b, c.quarters);
        for (auto [cx, cy] : {std::pair{24, 20}, {1, 38}}) {
            SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at angle " + std::to_string(c.angle) +
                         ", centre " + std::to_string(cx) + ", " + std::to_string(cy));
            DrawSurface got = ground(), want = ground();
            got.drawRotated(*b, cx, cy, c.w, c.h, c.angle);
            // Uses the turned sprite's own sides: a 10 x 6 sprite turned once is 6 x 10, so about
            // (24, 20) it starts at (21, 15).
            want.draw(*t, cx - t->width() / 2, cy - t->height() / 2);
            EXPECT_TRUE(same(got, want));
        }
    }
    // Clockwise on screen: the top-left corner goes to the top-right.
    Bitmap dot(10, 10);
    dot.setPixel(0, 0, rgb(255, 255, 255));
    DrawSurface s = ground();
    // Centred on (20, 20), the sprite covers 15 to 24 both ways, so its top-right pixel is (24,
    // 15).
    s.drawRotated(dot, 20, 20, 10, 10, 64);
    EXPECT_EQ(s.pixel(24, 15), rgb(255, 255, 255));
}

TEST(DrawSurface, OnlyTheAngleModulo256Counts) {
    auto b = pattern(20, 20);
    const std::pair<int, int> pairs[] = {{4, 260}, {4, -252}, {-64, 192}, {37, 37 + 256 * 40}, {-1, 255}};
    for (auto [a1, a2] : pairs) {
        SCOPED_TRACE(std::to_string(a1) + " vs " + std::to_string(a2));
        DrawSurface one = ground(), two = ground();
        one.drawRotated(*b, 24, 20, 20, 20, a1);
        two.drawRotated(*b, 24, 20, 20, 20, a2);
        EXPECT_TRUE(same(one, two));
    }
    // The pairs above would also match if the angle were ignored; four steps must therefore look
    // different from none.
    DrawSurface a4 = ground(), a0 = ground();
    a4.drawRotated(*b, 24, 20, 20, 20, 4);
    a0.drawRotated(*b, 24, 20, 20, 20, 0);
    EXPECT_FALSE(same(a4, a0));
}

TEST(DrawSurface, RotatedAtAnAngleLeavesNoHoles) {
    Bitmap solid(20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) solid.setPixel(x, y, rgb(250, 250, 250));
    for (int angle : {11, 32, 77, 100, 160, 225}) {
        SCOPED_TRACE(angle);
        DrawSurface s = ground();
        s.drawRotated(solid, 24, 20, 20, 20, angle);
        int outside = 0, holes = 0;
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x) {
                // Distance from the pixel's middle to the sprite's centre. A 20 x 20 square covers
                // a circle of radius 10 at any angle, and its corners reach 10 * sqrt(2), about
                // 14.14. So inside 9.5 everything must be drawn and beyond 14.2 nothing; the band
                // between depends on the angle and is not judged.
                const double r = std::hypot(x + 0.5 - 24, y + 0.5 - 20);
                const bool drawn = s.pixel(x, y) != Ground;
                if (r < 9.5 && !drawn) ++holes;
                if (r > 14.2 && drawn) ++outside;
            }
        EXPECT_EQ(holes, 0);
        EXPECT_EQ(outside, 0);
    }
}

TEST(DrawSurface, RotatedSkipsKeyAndClipsFarOutside) {
    Bitmap ring(16, 16);
    // A solid border around an 8 x 8 keyed hole.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ring.setPixel(x, y, (x > 3 && x < 12 && y > 3 && y < 12) ? Lime : rgb(9, 9, 9));
    ring.setKey(Lime);
    DrawSurface s = ground();
    s.drawRotated(ring, 24, 20, 16, 16, 40);
    EXPECT_EQ(s.pixel(24, 20), Ground);
    // About 6.5 from the centre: past the hole's corners, which reach about 5.7, yet within the 8
    // that the sprite covers at any angle.
    EXPECT_EQ(s.pixel(24, 13), rgb(9, 9, 9));

    auto b = pattern(20, 20);
    // The last two are near misses: with a reach of about 14.14, centre -15 ends left of column 0
    // and centre 55 starts below row 39. Those close to the int limits would overflow if half the
    // size were added in int.
    const std::pair<int, int> far[] = {{-100000, -100000}, {20, -100000}, {100000, 20}, {INT_MIN, INT_MIN},
                                       {INT_MAX, INT_MAX}, {INT_MIN + 5, 20}, {20, INT_MAX - 5}, {-15, 20}, {20, 55}};
    for (auto [cx, cy] : far)
        for (int angle : {0, 13, 64, 200}) {
            SCOPED_TRACE(std::to_string(cx) + ", " + std::to_string(cy) + " angle " + std::to_string(angle));
            DrawSurface t = ground();
            t.drawRotated(*b, cx, cy, 20, 20, angle);
            EXPECT_TRUE(untouched(t));
        }
}

// Frames that start with a fill are drawn again only where a draw differs
// from the frame before. After every frame the pixels must be those of the
// frame drawn whole, and every pixel that changed must lie in the changes
// reported. The frames move, turn, swap, add and drop sprites at random, now
// and then change the fill or draw over the last frame without a fill.
TEST(DrawSurface, RedrawingOnlyWhatChangedGivesTheWholeFrame) {
    auto background = pattern(64, 47, false);   // like the field: all but the last row
    auto big = pattern(20, 20), small = pattern(13, 9), block = pattern(10, 6, false);
    const Bitmap* sprites[] = {big.get(), small.get(), block.get()};
    struct Draw {
        int sprite, x, y, angle;
        bool turned;
    };
    // A fixed seed, so a failing frame comes back when the same build runs again. `any` includes
    // both ends of its range.
    std::mt19937 rng(7);
    auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<Draw> draws;
    for (int i = 0; i < 8; ++i) draws.push_back({any(0, 2), any(-10, 50), any(-10, 42), any(0, 255), any(0, 1) == 1});
    Colour ground = Ground;
    DrawSurface got(48, 40), want(48, 40);
    // The pixels after the previous frame. Starting from black, the first frame must report each
    // pixel it makes non-black.
    std::vector<Colour> before(48 * 40, 0);
    for (int frame = 0; frame < 400; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        // In most frames a given sprite stays as it is, so there are unchanged draws to skip
        // between the changed ones.
        for (Draw& d : draws) {
            if (any(0, 3) == 0) d.x += any(-3, 3), d.y += any(-3, 3);
            if (any(0, 5) == 0) d.angle += any(1, 40);
            if (any(0, 30) == 0) d.sprite = any(0, 2), d.turned = !d.turned;
        }
        if (any(0, 20) == 0 && draws.size() > 2) draws.erase(draws.begin() + any(0, int(draws.size()) - 1));
        // Inserting at a random place changes which sprite lies on top, not only how many there
        // are. New ones start at angle 0 and unturned.
        if (any(0, 20) == 0) draws.insert(draws.begin() + any(0, int(draws.size())), Draw{any(0, 2), any(-5, 45), any(-5, 38), 0, false});
        if (any(0, 60) == 0) ground = rgb(unsigned(any(0, 255)), 9, 9);
        // About one frame in 26 has no fill: both surfaces keep the last frame and get the sprites
        // drawn over it.
        const bool whole = any(0, 25) != 0;
        for (DrawSurface* s : {&got, &want}) {
            if (whole) {
                s->fill(ground);
                // Covers rows up to 38, so row 39 shows the fill and a new fill colour stays
                // visible.
                s->draw(*background, -8, -8);
            }
            for (const Draw& d : draws) {
                const Bitmap& b = *sprites[d.sprite];
                if (d.turned) s->drawRotated(b, d.x, d.y, b.width(), b.height(), d.angle);
                else s->draw(b, d.x, d.y);
            }
        }
        want.bitmap();   // taken for writing: its next frame is drawn whole
        // Taken once a frame to stay in step with `before`. `got` is read through pixel() only:
        // calling bitmap() on it would make it draw whole frames too, and the comparison would
        // prove nothing.
        const std::vector<platform::Rect> changes = got.takeChanges();
        int wrong = 0, unreported = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 48; ++x) {
                const Colour p = got.pixel(x, y);
                wrong += p != want.pixel(x, y);
                const bool inChange = std::any_of(changes.begin(), changes.end(), [&](const platform::Rect& r) { return r.contains(x, y); });
                // Counts pixels that differ from the last frame but lie in none of the reported
                // rectangles. This includes places a sprite has just left, not only those it now
                // covers.
                unreported += p != before[std::size_t(y * 48 + x)] && !inChange;
                before[std::size_t(y * 48 + x)] = p;
            }
        // Stops at the first bad frame, as later ones may be drawn over it and would repeat the
        // fault.
        ASSERT_EQ(wrong, 0);
        ASSERT_EQ(unreported, 0);
    }
}

TEST(SpriteList, FindsByNameAndNamesTheMissingOne) {
    platform::SpriteList list;
    auto a = std::make_shared<Bitmap>(2, 2);
    auto b = std::make_shared<Bitmap>(3, 1);
    list.add("hory", a);
    list.add("koule", b);
    // Compares addresses: find() must return the very bitmap that was added, not a copy.
    EXPECT_EQ(&list.find("hory"), a.get());
    EXPECT_EQ(&list.find("koule"), b.get());
    EXPECT_TRUE(list.has("koule"));
    EXPECT_FALSE(list.has("Koule"));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list.names(), (std::vector<std::string>{"hory", "koule"}));
    // Names match by exact case, so "Hory" is missing although "hory" is there, and the error must
    // quote the name as asked for: Image 'Hory' not found.
    for (const char* name : {"mouchab0", "", "Hory"}) {
        try {
            list.find(name);
            ADD_FAILURE() << name << " found";
        } catch (const platform::Error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Image '") + name + "' not found");
        }
    }
}
