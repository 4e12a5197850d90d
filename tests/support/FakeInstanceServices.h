#pragma once
// Sprites and paths for geometry tests: sprites are real ones of a size,
// solid unless a pattern says otherwise, put into the sprite list by index;
// paths are real straight open paths (speed 100 everywhere) put into the
// path list by index. The sprite and path lists are emptied at the end of
// the object's lifetime.

#include <vector>

#include "Object/Instance_Class.h"
#include "Object/Instance_Services.h"
#include "Path/Path_Class.h"
#include "Path/Path_Main.h"
#include "TestSprites.h"

class FakeInstanceServices {
public:
    FakeInstanceServices() { m_saved = g_InstanceServices; }
    ~FakeInstanceServices() {
        g_InstanceServices = m_saved;
        Sprite_Init();
        Path_Free();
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

    // A straight open path through the points at `index`; the slots added
    // before it to reach that index are left empty.
    CPathClass* SetPath(int index, const std::vector<Point>& points) {
        while (Path_Count() <= index) Path_Delete(Path_Add());
        if (!Path_Exists(index)) Path_Assign(index, MakeScratch());
        CPathClass* p = Path_Get(index);
        p->Clear();
        p->SetKind(0);
        p->SetClosed(false);
        for (const Point& q : points) p->AddPoint(q.x, q.y, 100);
        return p;
    }
    // The control points of the path at `index`.
    static std::vector<Point> PathPoints(int index) {
        std::vector<Point> out;
        const CPathClass* p = Path_Get(index);
        for (int i = 0; p && i < p->GetCount(); i++) out.push_back({p->GetPoint(i).x, p->GetPoint(i).y});
        return out;
    }

private:
    // A path to assign from, kept so that its slot is never the target.
    int MakeScratch() {
        if (!Path_Exists(m_scratch)) m_scratch = Path_Add();
        return m_scratch;
    }
    InstanceServices m_saved;
    int m_scratch = -1;
};
