// The precise tests against the numbers of their sampling rules, the masks
// that sprite_collision_mask builds, and unrotated rectangles and ellipses
// against a brute-force scan of the mask.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "Graphics/Graphics_Texture.h"
#include "Object/Instance_Services.h"
#include "Sprite/Sprite_Class.h"
#include "engine/Sprite/SpriteFixture.h"

namespace {

using Solid = std::function<bool(int x, int y)>;

// A precise run-time sprite whose mask is `solid`, every frame alike.
std::unique_ptr<CSprite> MaskSprite(int w, int h, int xo, int yo, const Solid& solid, int frames = 1) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * frames * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * frames; ++x) px[static_cast<size_t>(y) * w * frames + x] = solid(x % w, y) ? 0xFF808080u : 0;
    auto sprite = std::make_unique<CSprite>();
    sprite->LoadFromPixels(px.data(), w * frames, h, frames, true, true, false, xo, yo, true);
    return sprite;
}

Solid Only(int u, int v) {
    return [u, v](int x, int y) { return x == u && y == v; };
}

const IntRect kAnywhere{-10000, -10000, 10000, 10000};

struct PointCase {
    const char* what;
    int solidU, solidV;      // the mask's one solid pixel
    int px, py;              // the point, the instance at (100, 100)
    float xscale, yscale, angle;
    bool hit;
};

TEST(SpriteMask, PointTestsSampleWhereTheRulesSay) {
    // 22 x 31 with origin (9, 28).
    const PointCase cases[] = {
        {"the instance position samples the origin", 9, 28, 100, 100, 1, 1, 0, true},
        {"one pixel right samples the next column", 9, 28, 101, 100, 1, 1, 0, false},
        {"xscale -1: one right samples x origin - 1", 8, 28, 101, 100, -1, 1, 0, true},
        {"xscale 2: dx 1 samples floor(0.5 + 9) = 9", 9, 28, 101, 100, 2, 1, 0, true},
        {"yscale 2: dy -1 samples floor(-0.5 + 28) = 27", 9, 27, 100, 99, 1, 2, 0, true},
        {"rotated 90: a point above lands right of the origin", 10, 28, 100, 99, 1, 1, 90, true},
        {"rotated -90: a point above lands left of the origin", 8, 28, 100, 99, 1, 1, -90, true},
    };
    for (const PointCase& c : cases) {
        auto s = MaskSprite(22, 31, 9, 28, Only(c.solidU, c.solidV));
        EXPECT_EQ(s->CollidePoint(0, kAnywhere, 100, 100, c.xscale, c.yscale, c.angle, c.px, c.py), c.hit) << c.what;
    }
}

TEST(SpriteMask, AnglesBelowTheThresholdCountAsUnrotated) {
    // A column of solid pixels from the origin down: ten pixels below the
    // origin, the tiniest turn moves the sample left of column 0.
    auto s = MaskSprite(1, 20, 0, 0, [](int, int) { return true; });
    EXPECT_TRUE(s->CollidePoint(0, kAnywhere, 0, 0, 1, 1, 0, 0, 10));
    EXPECT_TRUE(s->CollidePoint(0, kAnywhere, 0, 0, 1, 1, 0.00005f, 0, 10));
    EXPECT_FALSE(s->CollidePoint(0, kAnywhere, 0, 0, 1, 1, 0.0001f, 0, 10));
    // The rectangle test maps through the rotation whenever it is scaled.
    EXPECT_TRUE(s->CollideRect(0, kAnywhere, 0, 0, 1, 1, 0.00005f, IntRect{0, 10, 0, 10}));
    EXPECT_FALSE(s->CollideRect(0, kAnywhere, 0, 0, 1, 1, 0.0001f, IntRect{0, 10, 0, 10}));
}

TEST(SpriteMask, TheSpriteTestTruncatesWhereThePointTestFloors) {
    // xscale 2 and dx -1 map to -0.5: floored to -1 (outside), truncated to 0.
    auto a = MaskSprite(4, 4, 0, 0, [](int x, int) { return x == 0; });
    auto dot = MaskSprite(1, 1, 0, 0, [](int, int) { return true; });
    EXPECT_FALSE(a->CollidePoint(0, kAnywhere, 100, 100, 2, 1, 0, 99, 100));
    EXPECT_TRUE(a->CollideSprite(0, IntRect{99, 100, 107, 103}, 100, 100, 2, 1, 0, dot.get(), 0,
                                 IntRect{99, 100, 99, 100}, 99, 100, 1, 1, 0));
    // Unscaled and unrotated, whole offsets: the dot beside the column misses.
    EXPECT_FALSE(a->CollideSprite(0, IntRect{100, 100, 103, 103}, 100, 100, 1, 1, 0, dot.get(), 0,
                                  IntRect{101, 100, 101, 100}, 101, 100, 1, 1, 0));
    EXPECT_TRUE(a->CollideSprite(0, IntRect{100, 100, 103, 103}, 100, 100, 1, 1, 0, dot.get(), 0,
                                 IntRect{100, 102, 100, 102}, 100, 102, 1, 1, 0));
}

TEST(SpriteMask, EllipseCentreAndRadiiAreIntegerDivisions) {
    // The rectangle (10, 10, 20, 30): centre (15, 20), radii 5 and 10.
    struct Case {
        int u, v;
        bool hit;
    } cases[] = {{10, 20, true}, {20, 20, true}, {15, 10, true}, {15, 30, true}, {10, 19, false}, {11, 12, false}};
    const IntRect ellipse{10, 10, 20, 30};
    for (const Case& c : cases) {
        auto s = MaskSprite(64, 64, 0, 0, Only(c.u, c.v));
        EXPECT_EQ(s->CollideEllipse(0, IntRect{0, 0, 63, 63}, 0, 0, 1, 1, 0, ellipse), c.hit) << c.u << "," << c.v;
    }
    // A radius of 0 keeps the centre column: 0 / 0 is not above 1.
    auto s = MaskSprite(64, 64, 0, 0, Only(10, 25));
    EXPECT_TRUE(s->CollideEllipse(0, IntRect{0, 0, 63, 63}, 0, 0, 1, 1, 0, IntRect{10, 10, 10, 30}));
}

TEST(SpriteMask, RectanglesOutsideTheBoxTestNothing) {
    auto s = MaskSprite(8, 8, 0, 0, [](int, int) { return true; });
    EXPECT_FALSE(s->CollideRect(0, IntRect{0, 0, 7, 7}, 0, 0, 1, 1, 0, IntRect{8, 0, 20, 7}));
    EXPECT_TRUE(s->CollideRect(0, IntRect{0, 0, 7, 7}, 0, 0, 1, 1, 0, IntRect{7, 7, 20, 20}));
}

TEST(SpriteMask, LinesSampleOnePixelPerColumnOrRow) {
    auto s = MaskSprite(16, 16, 0, 0, Only(8, 4));
    const IntRect box{0, 0, 15, 15};
    EXPECT_TRUE(s->CollideLine(0, box, 0, 0, 1, 1, 0, 0, 0, 16, 8));    // shallow, through (8, 4)
    EXPECT_FALSE(s->CollideLine(0, box, 0, 0, 1, 1, 0, 0, 1, 16, 9));   // one row lower
    EXPECT_TRUE(s->CollideLine(0, box, 0, 0, 1, 1, 0, 6, 0, 10, 8));    // steep, through (8, 4)
    EXPECT_TRUE(s->CollideLine(0, box, 0, 0, 1, 1, 0, 0, 4, 15, 4));    // level: a rectangle
    EXPECT_FALSE(s->CollideLine(0, box, 0, 0, 1, 1, 0, 0, 5, 15, 5));
}

TEST(SpriteMask, WithoutMasksOrFrames) {
    // No masks: every test reports a hit, leaving it to the box.
    CSprite bare;
    bare.frame_count = 1;
    EXPECT_TRUE(bare.CollidePoint(0, kAnywhere, 0, 0, 1, 1, 0, 50, 50));
    EXPECT_TRUE(bare.CollideRect(0, kAnywhere, 0, 0, 1, 1, 0, IntRect{0, 0, 1, 1}));
    auto solid = MaskSprite(4, 4, 0, 0, [](int, int) { return true; });
    EXPECT_TRUE(solid->CollideSprite(0, IntRect{0, 0, 3, 3}, 0, 0, 1, 1, 0, &bare, 0, IntRect{0, 0, 3, 3}, 0, 0, 1,
                                     1, 0));
    // No frames: never a hit, even with masks ready.
    static const uint8_t packed[1] = {0x80};
    CSprite frameless;
    frameless.width = frameless.height = 1;
    frameless.stored_mask_count = 1;
    frameless.stored_masks = packed;
    EXPECT_FALSE(frameless.CollidePoint(0, kAnywhere, 0, 0, 1, 1, 0, 0, 0));
    EXPECT_TRUE(frameless.masks_ready);
    EXPECT_FALSE(solid->CollideSprite(0, IntRect{0, 0, 3, 3}, 0, 0, 1, 1, 0, &frameless, 0, IntRect{0, 0, 3, 3}, 0, 0,
                                      1, 1, 0));
}

TEST(SpriteMask, CollisionMaskBoxesAndShapes) {
    // Manual boxes are clamped to the frame.
    auto s = MaskSprite(32, 32, 0, 0, Only(3, 3));
    s->CollisionMask(true, SPRITE_BOX_MANUAL, -5, -5, 100, 100, 1, 0);
    EXPECT_EQ(s->bbox_left, 0);
    EXPECT_EQ(s->bbox_top, 0);
    EXPECT_EQ(s->bbox_right, 31);
    EXPECT_EQ(s->bbox_bottom, 31);
    EXPECT_TRUE(s->masks_ready);
    EXPECT_EQ(s->MaskOf(0)[31 * 32 + 31], 1);  // shape 1: the whole box

    // An ellipse over the box (0, 0, 9, 9): centre (4, 4), radii 4.5.
    auto e = MaskSprite(10, 10, 0, 0, [](int, int) { return true; });
    e->CollisionMask(true, SPRITE_BOX_MANUAL, 0, 0, 9, 9, 2, 0);
    const uint8_t* m = e->MaskOf(0);
    EXPECT_EQ(m[4 * 10 + 0], 1);  // (0 - 4) / 4.5 squared is 0.79
    EXPECT_EQ(m[4 * 10 + 8], 1);
    EXPECT_EQ(m[4 * 10 + 9], 0);  // (9 - 4) / 4.5 squared is 1.23
    EXPECT_EQ(m[0], 0);
    // A diamond over the same box.
    e->CollisionMask(true, SPRITE_BOX_MANUAL, 0, 0, 9, 9, 3, 0);
    EXPECT_EQ(e->MaskOf(0)[4 * 10 + 0], 1);
    EXPECT_EQ(e->MaskOf(0)[1 * 10 + 1], 0);

    // Automatic: the box of the pixels above the tolerance, and the own
    // entries cropped to each frame's visible pixels.
    auto a = MaskSprite(16, 8, 0, 0, [](int x, int y) { return x >= 4 && x <= 6 && y >= 2 && y <= 3; });
    a->CollisionMask(true, SPRITE_BOX_AUTOMATIC, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(a->bbox_left, 4);
    EXPECT_EQ(a->bbox_right, 6);
    EXPECT_EQ(a->bbox_top, 2);
    EXPECT_EQ(a->bbox_bottom, 3);
    ASSERT_TRUE(a->owns_entries);
    EXPECT_EQ(a->entries[0]->targetX, 4);
    EXPECT_EQ(a->entries[0]->sourceWidth, 3);
    EXPECT_EQ(a->entries[0]->boundingWidth, 16);
    EXPECT_EQ(a->MaskOf(0)[2 * 16 + 4], 1);
    EXPECT_EQ(a->MaskOf(0)[0], 0);
}

TEST(SpriteMask, MasksThatAreNotSeparateServeEveryFrameAsTheirUnion) {
    // Frame 0 solid at (0, 0), frame 1 at (3, 3).
    std::vector<uint32_t> px(8 * 4, 0);
    px[0] = 0xFFFFFFFFu;
    px[3 * 8 + 4 + 3] = 0xFFFFFFFFu;
    CSprite s;
    s.LoadFromPixels(px.data(), 8, 4, 2, true, true, false, 0, 0, true);
    s.CollisionMask(false, SPRITE_BOX_FULL, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(s.mask_count, 1);
    EXPECT_FALSE(s.mask_per_frame);
    for (int frame : {0, 1}) {
        EXPECT_TRUE(s.CollidePoint(frame, kAnywhere, 0, 0, 1, 1, 0, 0, 0)) << frame;
        EXPECT_TRUE(s.CollidePoint(frame, kAnywhere, 0, 0, 1, 1, 0, 3, 3)) << frame;
        EXPECT_FALSE(s.CollidePoint(frame, kAnywhere, 0, 0, 1, 1, 0, 1, 1)) << frame;
    }
}

// Unrotated rectangles and ellipses against a scan of the mask pixels the
// shape covers, at scale 1 and 2.
TEST(SpriteMask, UnrotatedRectanglesAndEllipsesMatchABruteForceScan) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        const int w = 4 + rng() % 20, h = 4 + rng() % 20, xo = rng() % w, yo = rng() % h;
        std::vector<uint8_t> bits(static_cast<size_t>(w) * h);
        for (auto& b : bits) b = rng() % 7 == 0;
        auto s = MaskSprite(w, h, xo, yo, [&](int x, int y) { return bits[static_cast<size_t>(y) * w + x] != 0; });
        const int scale = 1 + round % 2, x = 50, y = 60;
        const IntRect box{x - xo * scale, y - yo * scale, x + (w - xo) * scale - 1, y + (h - yo) * scale - 1};
        int l = box.left - 5 + static_cast<int>(rng() % (w * scale + 10));
        int t = box.top - 5 + static_cast<int>(rng() % (h * scale + 10));
        const IntRect r{l, t, l + static_cast<int>(rng() % 12), t + static_cast<int>(rng() % 12)};
        bool wantRect = false, wantEllipse = false;
        const double cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        const double rx = (r.right - r.left) / 2, ry = (r.bottom - r.top) / 2;
        for (int py = std::max(r.top, box.top); py <= std::min(r.bottom, box.bottom); ++py) {
            for (int px = std::max(r.left, box.left); px <= std::min(r.right, box.right); ++px) {
                int u = static_cast<int>(std::floor((px - x) / static_cast<double>(scale))) + xo;
                int v = static_cast<int>(std::floor((py - y) / static_cast<double>(scale))) + yo;
                if (!bits[static_cast<size_t>(v) * w + u]) continue;
                wantRect = true;
                double ex = (px - cx) / rx, ey = (py - cy) / ry;
                if (!(ex * ex + ey * ey > 1)) wantEllipse = true;
            }
        }
        const float sc = static_cast<float>(scale);
        EXPECT_EQ(s->CollideRect(0, box, x, y, sc, sc, 0, r), wantRect) << "round " << round;
        EXPECT_EQ(s->CollideEllipse(0, box, x, y, sc, sc, 0, r), wantEllipse) << "round " << round;
    }
}

// Two sprites against each other, turned and scaled at random, against the
// sampling rule written out pixel by pixel: truncated, 1 / scale as floats.
TEST(SpriteMask, TurnedAndScaledSpritesMatchTheRuleWrittenOut) {
    struct Placed {
        std::vector<uint8_t> bits;
        int w, h, xo, yo, x, y;
        float sx, sy, angle;
        // The frame pixel a room pixel lands on; false outside the frame.
        bool Sample(int px, int py, bool rotated) const {
            double dx = static_cast<float>(px - x), dy = static_cast<float>(py - y);
            float ix = 1.0f / sx, iy = 1.0f / sy;
            double u, v;
            if (rotated) {
                float a = -angle * 3.1415927f / 180.0f, s = std::sin(a), c = std::cos(a);
                u = (dy * s + dx * c) * ix + xo;
                v = (dy * c - dx * s) * iy + yo;
            } else {
                u = dx * ix + xo;
                v = dy * iy + yo;
            }
            double tu = std::trunc(u), tv = std::trunc(v);
            return tu >= 0 && tu < w && tv >= 0 && tv < h && bits[static_cast<size_t>(tv) * w + static_cast<size_t>(tu)];
        }
    };
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> scale(0.3f, 3.0f), turn(-360, 360);
    int hits = 0;
    for (int round = 0; round < 150; ++round) {
        Placed p[2];
        std::unique_ptr<CSprite> sprites[2];
        for (Placed& q : p) {
            q.w = 3 + rng() % 14, q.h = 3 + rng() % 14, q.xo = rng() % q.w, q.yo = rng() % q.h;
            q.x = 40 + rng() % 16, q.y = 40 + rng() % 16;
            q.sx = rng() % 3 ? scale(rng) : -scale(rng), q.sy = scale(rng);
            q.angle = round % 3 ? turn(rng) : 0;
            q.bits.resize(static_cast<size_t>(q.w) * q.h);
            for (auto& b : q.bits) b = rng() % 4 == 0;
        }
        for (int i = 0; i < 2; ++i) {
            const Placed& q = p[i];
            sprites[i] = MaskSprite(q.w, q.h, q.xo, q.yo,
                                    [&q](int x, int y) { return q.bits[static_cast<size_t>(y) * q.w + x] != 0; });
        }
        const IntRect box{0, 0, 100, 100};
        bool rotated = p[0].angle != 0 || p[1].angle != 0, want = false;
        for (int px = 0; px <= 100 && !want; ++px)
            for (int py = 0; py <= 100 && !want; ++py) want = p[0].Sample(px, py, rotated) && p[1].Sample(px, py, rotated);
        bool got = sprites[0]->CollideSprite(0, box, p[0].x, p[0].y, p[0].sx, p[0].sy, p[0].angle, sprites[1].get(), 0,
                                             box, p[1].x, p[1].y, p[1].sx, p[1].sy, p[1].angle);
        EXPECT_EQ(got, want) << "round " << round;
        hits += want;
    }
    EXPECT_GT(hits, 20);
    EXPECT_LT(hits, 130);
}

// The fixture's one stored mask serves all six frames of sSix.
TEST_F(SpriteDataTest, OneStoredMaskServesEveryFrame) {
    ASSERT_TRUE(LoadFixture("sprt-tpag.hex")) << GameData_LastError();
    CSprite* six = Sprite_Get(2);
    for (int frame = 0; frame < 6; ++frame) {
        EXPECT_TRUE(six->CollidePoint(frame, kAnywhere, 100, 100, 1, 1, 0, 100, 100)) << frame;  // pixel (9, 28)
        EXPECT_FALSE(six->CollidePoint(frame, kAnywhere, 100, 100, 1, 1, 0, 101, 100)) << frame;
    }
    EXPECT_TRUE(six->masks_ready);
    EXPECT_FALSE(six->mask_per_frame);
    // sOne has one mask per frame: frame 1's mask is empty at (0, 0).
    CSprite* one = Sprite_Get(0);
    EXPECT_TRUE(one->CollidePoint(0, kAnywhere, 2, 3, 1, 1, 0, 0, 0));
    EXPECT_FALSE(one->CollidePoint(1, kAnywhere, 2, 3, 1, 1, 0, 0, 0));
    EXPECT_TRUE(one->CollidePoint(1, kAnywhere, 2, 3, 1, 1, 0, 1, 1));
}

}  // namespace
