#pragma once
// Playing animations on a skeleton: applying an animation's timelines at a
// time, the mix times between animations, and the animation state with its
// tracks, crossfades and a listener told of starts, ends, completed loops
// and keyed events.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/SkelData.h"

namespace skel {

class Skeleton;

// Poses `skeleton` at `time` seconds of the animation, moving each keyed
// value `alpha` of the way from where it is (1: all the way).
void Animation_Apply(const Animation& animation, Skeleton& skeleton, float time, bool loop, float alpha);
// The event keys passed when time moves forward from `from` to `to`
// (seconds, unwrapped): keys after `from` up to and including `to`, every
// key at 0 as well when `from` is below 0.
void Animation_CollectEvents(const Animation& animation, float from, float to, bool loop,
                             std::vector<const Event*>* out);

class AnimationStateData {
public:
    explicit AnimationStateData(const SkeletonData* data) : data(data) {}
    const SkeletonData* data;
    float defaultMix = 0;
    // False (nothing set) unless both animations exist.
    bool SetMixByName(const std::string& from, const std::string& to, float seconds);
    void SetMix(const Animation* from, const Animation* to, float seconds);
    float GetMix(const Animation* from, const Animation* to) const;
    const std::vector<std::pair<std::pair<const Animation*, const Animation*>, float>>& Mixes() const {
        return mixes_;
    }

private:
    std::vector<std::pair<std::pair<const Animation*, const Animation*>, float>> mixes_;
};

enum EventType : int32_t { EVENT_START = 0, EVENT_END = 1, EVENT_COMPLETE = 2, EVENT_EVENT = 3 };

class AnimationState;
using AnimationStateListener = void (*)(AnimationState* state, int trackIndex, EventType type, const Event* event,
                                        int loopCount);

struct TrackEntry {
    const Animation* animation = nullptr;
    bool loop = true;
    float time = 0;
    float lastTime = -1;  // below 0 before the first apply
    float timeScale = 1;
    // The entry being faded out while this one fades in.
    std::unique_ptr<TrackEntry> mixingFrom;
    float mixTime = 0, mixDuration = 0;
};

class AnimationState {
public:
    explicit AnimationState(const AnimationStateData* data) : data(data) {}
    const AnimationStateData* data;
    float timeScale = 1;
    std::vector<std::unique_ptr<TrackEntry>> tracks;  // empty slots are null
    AnimationStateListener listener = nullptr;
    void* userData = nullptr;

    // Plays the animation on the track from time 0, fading over the mix time
    // from what played there.
    TrackEntry* SetAnimation(int trackIndex, const Animation* animation, bool loop);
    void ClearTrack(int trackIndex);
    void ClearTracks();
    TrackEntry* GetCurrent(int trackIndex) const;
    // Moves every track's time by delta seconds (negative plays backwards).
    void Update(float delta);
    // Poses the skeleton; keyed events passed since the last apply reach the listener.
    void Apply(Skeleton& skeleton);

private:
    void Notify(int trackIndex, EventType type, const Event* event = nullptr, int loopCount = 0);
    std::vector<const Event*> events_;  // scratch of Apply
};

}  // namespace skel
