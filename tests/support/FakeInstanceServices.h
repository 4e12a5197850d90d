#pragma once
// Sprites and paths for geometry tests: sprites are real ones of a size,
// solid unless a pattern says otherwise, put into the sprite list by index;
// paths are polylines (speed factor 100 everywhere). Installed for the
// lifetime of the object; the sprite list is emptied at its end.

#include <cmath>
#include <map>
#include <vector>

#include "Object/Instance_Class.h"
#include "Object/Instance_Services.h"
#include "TestSprites.h"

class FakeInstanceServices {
public:
    FakeInstanceServices() {
        s_self = this;
        m_saved = g_InstanceServices;
        g_InstanceServices.pathExists = [](int path) { return s_self->paths.count(path) > 0; };
        g_InstanceServices.pathLength = [](int path) { return (float)s_self->Length(path); };
        g_InstanceServices.pathPosition = [](int path, float f, float* x, float* y, float* speed) {
            s_self->Position(path, f, x, y);
            *speed = 100;
        };
        g_InstanceServices.pathReset = [](int path) { s_self->paths[path].clear(); };
        g_InstanceServices.pathAddPoint = [](int path, float x, float y, float) {
            s_self->paths[path].push_back({x, y});
        };
        g_InstanceServices.pathReverse = [](int path) {
            auto& p = s_self->paths[path];
            std::vector<Point> r(p.rbegin(), p.rend());
            p = r;
        };
    }
    ~FakeInstanceServices() {
        g_InstanceServices = m_saved;
        Sprite_Init();
        s_self = nullptr;
    }
    FakeInstanceServices(const FakeInstanceServices&) = delete;
    FakeInstanceServices& operator=(const FakeInstanceServices&) = delete;

    // A sprite of w x h pixels; solid frames make the box the whole image.
    CSprite* AddSprite(int index, int w, int h, int xorigin, int yorigin, bool precise = false, int frames = 1,
                       const TestSpritePixel& pixel = TestSprite_Solid) {
        sprites.push_back(index);
        return TestSprite_Put(index, w, h, xorigin, yorigin, precise, frames, pixel);
    }

    struct Point {
        float x, y;
    };
    std::vector<int> sprites;  // the indices added
    std::map<int, std::vector<Point>> paths;

    double Length(int path) const {
        const auto& p = paths.at(path);
        double len = 0;
        for (size_t i = 1; i < p.size(); i++) len += std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
        return len;
    }
    void Position(int path, float f, float* x, float* y) const {
        const auto& p = paths.at(path);
        if (p.empty()) {
            *x = *y = 0;
            return;
        }
        double target = Length(path) * std::fmin(std::fmax(f, 0.0f), 1.0f), walked = 0;
        for (size_t i = 1; i < p.size(); i++) {
            double seg = std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
            if (walked + seg >= target && seg > 0) {
                double t = (target - walked) / seg;
                *x = (float)(p[i - 1].x + (p[i].x - p[i - 1].x) * t);
                *y = (float)(p[i - 1].y + (p[i].y - p[i - 1].y) * t);
                return;
            }
            walked += seg;
        }
        *x = p.back().x;
        *y = p.back().y;
    }

private:
    static inline FakeInstanceServices* s_self = nullptr;
    InstanceServices m_saved;
};
