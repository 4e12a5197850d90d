// Skeletal sprites: 200 instances of a 12-bone, 10-slot skeleton, each
// mixing between two animations, posed at a new frame and drawn on the null
// device every frame. The goal is at most 1 ms a frame. Beside it, 200
// draw_skeleton draws a frame of that skeleton with a hit box on every bone:
// each poses a state of its own that is thrown away after.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "NullDeviceFrames.h"
#include "Animation/SkeletonAnimation_Class.h"
#include "Animation/SkeletonInstance.h"
#include "Graphics/Graphics_DrawState.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/GraphicsBackend.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "Graphics_API/NullDevice.h"
#include "platform/SkelScramble.h"
#include "platform/Skeleton.h"

namespace {

constexpr int kInstances = 200, kBones = 12, kSlots = 10, kWidth = 640, kHeight = 480;

// A chain of bones, a region on each of the first ten (and with `boxes` a
// bounding box on every bone), two animations that turn every bone, and a
// body holding the texts as the game data does.
std::vector<uint8_t> Body(bool boxes, uint32_t* J, uint32_t* A) {
    std::string bones = "{\"name\": \"b0\"}", slots, skin, walk, wave;
    std::string atlas = "page.png\n  size: 256, 256\n";
    for (int i = 1; i < kBones; ++i)
        bones += ", {\"name\": \"b" + std::to_string(i) + "\", \"parent\": \"b" + std::to_string(i - 1) +
                 "\", \"x\": 10, \"rotation\": 5}";
    for (int i = 0; i < kSlots; ++i) {
        std::string n = std::to_string(i), sep = i ? ", " : "";
        slots += sep + "{\"name\": \"s" + n + "\", \"bone\": \"b" + n + "\", \"attachment\": \"r" + n + "\"}";
        skin += sep + "\"s" + n + "\": {\"r" + n + "\": {\"width\": 16, \"height\": 16}}";
        atlas += "r" + n + "\n  xy: " + std::to_string(i * 16) + ", 0\n  size: 16, 16\n";
    }
    for (int i = 0; boxes && i < kBones; ++i) {
        std::string n = std::to_string(i);
        slots += ", {\"name\": \"h" + n + "\", \"bone\": \"b" + n + "\", \"attachment\": \"hb" + n + "\"}";
        skin += ", \"h" + n + "\": {\"hb" + n +
                "\": {\"type\": \"boundingbox\", \"vertices\": [-8, -8, 8, -8, 8, 8, -8, 8]}}";
    }
    for (int i = 0; i < kBones; ++i) {
        std::string n = std::to_string(i), sep = i ? ", " : "";
        walk += sep + "\"b" + n + "\": {\"rotate\": [{\"time\": 0, \"angle\": 0}, {\"time\": 1, \"angle\": 30}]}";
        wave += sep + "\"b" + n + "\": {\"rotate\": [{\"time\": 0, \"angle\": 10}, {\"time\": 0.5, \"angle\": -20}]," +
                "\"translate\": [{\"time\": 0, \"x\": 0, \"y\": 0}, {\"time\": 0.5, \"x\": 2, \"y\": 1}]}";
    }
    std::string json = "{\"bones\": [" + bones + "], \"slots\": [" + slots +
                       "], \"skins\": [{\"name\": \"default\", \"attachments\": {" + skin +
                       "}}], \"animations\": [{\"name\": \"walk\", \"bones\": {" + walk +
                       "}}, {\"name\": \"wave\", \"bones\": {" + wave + "}}]}";
    std::string s = skel::Scramble(json), a = skel::Scramble(atlas);
    *J = static_cast<uint32_t>(s.size());
    *A = static_cast<uint32_t>(a.size());
    std::vector<uint8_t> body(s.begin(), s.end());
    body.insert(body.end(), a.begin(), a.end());
    return body;
}

// The skeleton of Body; null (and the benchmark skipped) when it will not load.
std::unique_ptr<SkeletonAnimationClass> Load(benchmark::State& state, bool boxes) {
    uint32_t J, A;
    std::vector<uint8_t> body = Body(boxes, &J, &A);
    std::unique_ptr<SkeletonAnimationClass> skeleton(SkeletonAnimationClass::Load(body.data(), J, A, 0, 256, 256));
    if (skeleton->IsValid()) return skeleton;
    state.SkipWithError(skeleton->error().c_str());
    return nullptr;
}

void BM_Skeletons200_MixPoseDraw_NullDevice(benchmark::State& state) {
    if (!StartNullDevice(state, kWidth, kHeight)) return;
    if (std::unique_ptr<SkeletonAnimationClass> skeleton = Load(state, false)) {
        std::vector<std::unique_ptr<SkeletonInstance>> instances;
        for (int i = 0; i < kInstances; ++i) {
            instances.push_back(std::make_unique<SkeletonInstance>());
            instances.back()->Init(skeleton.get());
            instances.back()->SetMix("walk", "wave", 0.5f);
            instances.back()->SetMix("wave", "walk", 0.5f);
        }
        skel::SetYDown(true);
        int frame = 0;
        TimeFrames(state, kWidth, kHeight, kInstances, [&] {
            ++frame;
            for (int i = 0; i < kInstances; ++i) {
                SkeletonInstance& s = *instances[i];
                // Each switches animation now and then, so that mixes are under way.
                if ((frame + i) % 20 == 0) s.SetAnimation((frame / 20 + i) % 2 ? "wave" : "walk");
                s.Pose(frame, static_cast<float>(i % 20) * 30, static_cast<float>(i / 20) * 45, 1, 1, 0, nullptr);
                SkeletonAnimationClass::DrawSlots(*s.skeleton, 0xFFFFFF, 1);
            }
        });
    }
    Texture_FreeAll();
    Graphics_Shutdown();
}
BENCHMARK(BM_Skeletons200_MixPoseDraw_NullDevice)->Unit(benchmark::kMicrosecond);

void BM_DrawSkeleton200_WithHitBoxes_NullDevice(benchmark::State& state) {
    if (!StartNullDevice(state, kWidth, kHeight)) return;
    if (std::unique_ptr<SkeletonAnimationClass> skeleton = Load(state, true)) {
        skel::SetYDown(true);
        int frame = 0;
        TimeFrames(state, kWidth, kHeight, kInstances, [&] {
            ++frame;
            for (int i = 0; i < kInstances; ++i)
                skeleton->DrawSkeleton(i % 2 ? "wave" : "walk", "default", frame + i, static_cast<float>(i % 20) * 30,
                                       static_cast<float>(i / 20) * 45, 1, 1, 0, 0xFFFFFF, 1, nullptr);
        });
    }
    Texture_FreeAll();
    Graphics_Shutdown();
}
BENCHMARK(BM_DrawSkeleton200_WithHitBoxes_NullDevice)->Unit(benchmark::kMicrosecond);

}  // namespace
