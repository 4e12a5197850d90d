#pragma once
// A skeletal sprite's skeleton: the atlas and the skeleton data read from
// the game data's record or from files, shared by every instance that shows
// the sprite (their animation state is SkeletonInstance.h), the lists of
// its animations, skins and slots, and drawing a posed skeleton through the
// vertex batch. The skeletal runtime itself is src/platform/Skel*.h.

#include <cstdint>
#include <memory>
#include <string>

#include "Object/Skeleton_Kit.h"

namespace skel {
class Atlas;
class SkeletonBounds;
class SkeletonJson;
class Skeleton;
struct SkeletonData;
struct Slot;
}  // namespace skel

// What the instances of a sprite share; kept alive by every state made
// over it, so that deleting the sprite never pulls data from under them.
struct SkeletonAssets {
    ~SkeletonAssets();
    std::unique_ptr<skel::Atlas> atlas;
    std::unique_ptr<skel::SkeletonData> data;
};

class SkeletonAnimationClass final : public CSkeletonAnimationClass {
public:
    SkeletonAnimationClass();
    ~SkeletonAnimationClass() override;

    // From the record's body: `body` holds the scrambled skeleton text (J
    // bytes), the scrambled atlas text (A) and the page image (P); the page
    // takes the record's size. Never null; check IsValid (error() says why).
    static SkeletonAnimationClass* Load(const uint8_t* body, uint32_t J, uint32_t A, uint32_t P, int pageWidth,
                                        int pageHeight);
    // From NAME.atlas and NAME.json beside the path (any extension), read
    // through the save area and the bundle. Never null; check IsValid.
    static SkeletonAnimationClass* LoadFromFile(const char* path);
    bool IsValid() const;
    const std::string& error() const { return error_; }
    // Disposes the data, the reader and the atlas, freeing the page texture.
    void Free();

    const std::shared_ptr<SkeletonAssets>& assets() const { return assets_; }
    const skel::SkeletonData* data() const;

    void ListAnimations(int list) override;
    void ListSkins(int list) override;
    void ListSlots(int list) override;

    void Draw(int frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
              float alpha) override;
    void DrawSkeleton(const char* animation, const char* skin, int frame, float x, float y, float xscale,
                      float yscale, float angle, uint32_t colour, float alpha, CInstance* self) override;
    void DrawSkeletonTime(const char* animation, const char* skin, float seconds, float x, float y, float xscale,
                          float yscale, float angle, uint32_t colour, float alpha, CInstance* self) override;
    void DrawSkeletonInstance(CSkeletonInstance* state, const char* animation, const char* skin, float frame, float x,
                              float y, float xscale, float yscale, float angle, uint32_t colour,
                              float alpha) override;
    void DrawCollision(const char* animation, int frame, float x, float y, float xscale, float yscale, float angle,
                       uint32_t colour) override;

    // The posed skeleton's region and mesh attachments in drawing order,
    // tinted by the engine colour and alpha.
    static void DrawSlots(const skel::Skeleton& skeleton, uint32_t colour, float alpha);
    static void DrawRegion(const skel::Slot& slot, uint32_t packed);
    static void DrawMesh(const skel::Slot& slot, uint32_t packed);
    // The box and the polygons as one-pixel lines in the draw colour.
    static void DrawBounds(const skel::SkeletonBounds& bounds);

private:
    std::shared_ptr<SkeletonAssets> assets_;
    std::unique_ptr<skel::SkeletonJson> json_;
    std::string error_;
};

// The host callbacks of the skeletal runtime (page textures from the
// record's image or from files, file reading through the save area and the
// bundle, the error report). Installed by Skeleton_Install.
void SkeletonAnimation_InstallHost();
// "Spine Error:%s\n" on the debug console.
void Spine_ReportError(const char* text);
