/*
 * Poses a skeleton from keyed timelines and plays animations on numbered tracks, with a fade when
 * one replaces another. Update moves the clocks and reports finished passes; Apply then poses the
 * skeleton track by track, higher tracks over lower ones, and reports the event keys passed since
 * the last Apply. SetAnimation takes the length of a fade from AnimationStateData. The listener
 * runs in the middle of these methods and may change the tracks, so entries are fetched again
 * after it has run.
 */
#include "platform/SkelAnimation.h"

#include <algorithm>
#include <cmath>

#include "platform/Skeleton.h"

namespace skel {

namespace {

// All the way at alpha 1, so that a full pose lands exactly on its keys.
inline float Mix(float from, float to, float alpha) { return alpha >= 1 ? to : from + (to - from) * alpha; }

// The time inside one pass of a looping animation.
inline float Wrap(float time, float duration, bool loop) {
    // A duration of 0 would make fmod return NaN.
    if (!loop || duration <= 0) return time;
    // fmod keeps the sign of the time: with a duration of 2, -0.5 stays -0.5 and becomes 1.5
    // below. A time of exactly 2 becomes 0.
    float t = std::fmod(time, duration);
    return t < 0 ? t + duration : t;
}

// The key at or before `time` and how far towards the next one (0 when
// stepped or last); -1 before the first key.
int KeyAt(const Timeline& t, float time, float* percent) {
    // Finds the first key strictly after `time`, so a key exactly at `time` counts as reached.
    // With keys at 0, 1 and 3, time 2 gives key 1 and a percent of 0.5. The times must be in
    // ascending order.
    auto after = std::upper_bound(t.times.begin(), t.times.end(), time);
    int k = static_cast<int>(after - t.times.begin()) - 1;
    *percent = 0;
    if (k < 0) return -1;
    if (k + 1 < static_cast<int>(t.times.size()) && !t.stepped[k]) {
        float span = t.times[k + 1] - t.times[k];
        *percent = span > 0 ? (time - t.times[k]) / span : 0;
    }
    return k;
}

// Value i of the key pair at k, `percent` of the way to the next key.
inline float Lerp(const Timeline& t, int k, int i, float percent) {
    // The values lie flat, n to a key: with n = 2, value 1 of key 3 is at index 7. The next key is
    // read only when percent is above 0, which KeyAt never gives for the last key.
    int n = Timeline::ValuesPerKey(t.type);
    float v = t.values[k * n + i];
    return percent > 0 ? v + (t.values[(k + 1) * n + i] - v) * percent : v;
}

void ApplyTimeline(const Timeline& t, Skeleton& skeleton, float time, float alpha) {
    float percent;
    int k = KeyAt(t, time, &percent);
    // Before its first key a timeline leaves the skeleton as it is.
    if (k < 0) return;
    switch (t.type) {
        case TIMELINE_ROTATE: {
            Bone& bone = skeleton.bones[t.target];
            // Keys are offsets from the bone's setup rotation. From 350 to 10 the remainder is 20,
            // not -340, so halfway is 360 and not 180.
            float value = t.values[k];
            // Between keys the shorter way round.
            if (percent > 0) value += std::remainder(t.values[k + 1] - value, 360.0f) * percent;
            float target = bone.data->rotation + value;
            // The fade takes the shorter way too: from 170 to a target of -170 at alpha 0.5 the
            // bone turns by 10, to 180.
            bone.rotation = alpha >= 1 ? target : bone.rotation + std::remainder(target - bone.rotation, 360.0f) * alpha;
            break;
        }
        case TIMELINE_TRANSLATE: {
            Bone& bone = skeleton.bones[t.target];
            // Translation keys are added to the setup position.
            bone.x = Mix(bone.x, bone.data->x + Lerp(t, k, 0, percent), alpha);
            bone.y = Mix(bone.y, bone.data->y + Lerp(t, k, 1, percent), alpha);
            break;
        }
        case TIMELINE_SCALE: {
            Bone& bone = skeleton.bones[t.target];
            // Scale keys multiply the setup scale: a setup of 2 with a key of 1.5 gives 3.
            bone.scaleX = Mix(bone.scaleX, bone.data->scaleX * Lerp(t, k, 0, percent), alpha);
            bone.scaleY = Mix(bone.scaleY, bone.data->scaleY * Lerp(t, k, 1, percent), alpha);
            break;
        }
        case TIMELINE_ATTACHMENT: {
            const std::string& name = t.names[k];
            // An attachment cannot be blended, so alpha plays no part and the switch is immediate
            // even at the start of a fade. An empty name clears the slot.
            skeleton.slots[t.target].attachment = name.empty() ? nullptr : skeleton.GetAttachment(t.target, name);
            break;
        }
        case TIMELINE_COLOR: {
            Slot& slot = skeleton.slots[t.target];
            // Colour keys are absolute; the setup colour does not enter.
            slot.r = Mix(slot.r, Lerp(t, k, 0, percent), alpha);
            slot.g = Mix(slot.g, Lerp(t, k, 1, percent), alpha);
            slot.b = Mix(slot.b, Lerp(t, k, 2, percent), alpha);
            slot.a = Mix(slot.a, Lerp(t, k, 3, percent), alpha);
            break;
        }
        case TIMELINE_DRAW_ORDER: {
            // Entry i is the index of the slot drawn at place i, so a non-empty order needs an
            // entry for every place. An empty one stands for the setup order. Alpha is ignored
            // here as well.
            const std::vector<int>& order = t.orders[k];
            for (size_t i = 0; i < skeleton.drawOrder.size(); ++i)
                skeleton.drawOrder[i] = &skeleton.slots[order.empty() ? i : order[i]];
            break;
        }
        case TIMELINE_EVENT: break;  // events are collected, not applied
    }
}

// Event keys in one pass of the animation: after `lower` (or at it too when
// `inclusive`) up to and including `upper`.
void EventsBetween(const Timeline& t, float lower, bool inclusive, float upper, std::vector<const Event*>* out) {
    for (const Event& e : t.events)
        if ((inclusive ? e.time >= lower : e.time > lower) && e.time <= upper) out->push_back(&e);
}

}  // namespace

void Animation_Apply(const Animation& animation, Skeleton& skeleton, float time, bool loop, float alpha) {
    time = Wrap(time, animation.duration, loop);
    for (const Timeline& t : animation.timelines) ApplyTimeline(t, skeleton, time, alpha);
}

void Animation_CollectEvents(const Animation& animation, float from, float to, bool loop,
                             std::vector<const Event*>* out) {
    // A negative `from` means that nothing has been collected yet; the range then starts at 0 and
    // includes it, so that keys at time 0 are reported.
    bool started = from >= 0;
    if (started && to <= from) return;  // only forward motion passes keys
    if (!started) from = 0;
    float d = animation.duration;
    for (const Timeline& t : animation.timelines) {
        if (t.type != TIMELINE_EVENT) continue;
        // Without a loop the times are not wrapped, so a key is passed once and nothing follows
        // after the end.
        if (!loop || d <= 0) {
            EventsBetween(t, from, !started, to, out);
            continue;
        }
        // Passes of the loop from the one holding `from` to the one holding
        // `to`; of several whole passes only the first and last are walked.
        double first = std::floor(from / d), last = std::floor(to / d);
        float lower = from - static_cast<float>(first) * d;
        if (first == last) {
            EventsBetween(t, lower, !started, to - static_cast<float>(last) * d, out);
            continue;
        }
        // With d = 2, from 1.5 to 4.5 covers passes 0 to 2: this call takes keys after 1.5 up to
        // 2, the next those from 0 to 0.5. The second includes 0 because the wrap has just reached
        // it; the next collection starts after its `from`, so no key comes twice.
        EventsBetween(t, lower, !started, d, out);
        EventsBetween(t, 0, true, to - static_cast<float>(last) * d, out);
    }
}

// ---- Mix times ----------------------------------------------------------------------------------

bool AnimationStateData::SetMixByName(const std::string& from, const std::string& to, float seconds) {
    const Animation* a = data->FindAnimation(from);
    const Animation* b = data->FindAnimation(to);
    // An unknown name changes nothing.
    if (!a || !b) return false;
    SetMix(a, b, seconds);
    return true;
}

// The pair has a direction: a time set for a to b says nothing about b to a. Animations are
// compared by address, and setting a pair again replaces its time.
void AnimationStateData::SetMix(const Animation* from, const Animation* to, float seconds) {
    for (auto& m : mixes_)
        if (m.first.first == from && m.first.second == to) {
            m.second = seconds;
            return;
        }
    mixes_.push_back({{from, to}, seconds});
}

float AnimationStateData::GetMix(const Animation* from, const Animation* to) const {
    for (auto& m : mixes_)
        if (m.first.first == from && m.first.second == to) return m.second;
    return defaultMix;
}

// ---- The animation state ------------------------------------------------------------------------

void AnimationState::Notify(int trackIndex, EventType type, const Event* event, int loopCount) {
    if (listener) listener(this, trackIndex, type, event, loopCount);
}

// Puts a new entry on the track, growing the list when needed; the tracks in between stay null.
// The old entry either moves into the new one to fade out or dies when this function returns.
TrackEntry* AnimationState::SetAnimation(int trackIndex, const Animation* animation, bool loop) {
    if (trackIndex < 0 || !animation) return nullptr;
    if (static_cast<size_t>(trackIndex) >= tracks.size()) tracks.resize(trackIndex + 1);
    auto entry = std::make_unique<TrackEntry>();
    entry->animation = animation;
    entry->loop = loop;
    std::unique_ptr<TrackEntry> current = std::move(tracks[trackIndex]);
    if (current) {
        float mix = data->GetMix(current->animation, animation);
        if (mix > 0) {
            // The old animation keeps playing while the new one fades in over it.
            current->mixingFrom.reset();
            entry->mixDuration = mix;
            // This empties `current`, which is why the test for EVENT_END below looks at both
            // pointers.
            entry->mixingFrom = std::move(current);
        }
    }
    tracks[trackIndex] = std::move(entry);
    TrackEntry* made = tracks[trackIndex].get();
    // The listener may change the tracks; `made` is not read after it runs.
    if (made->mixingFrom || current) Notify(trackIndex, EVENT_END);
    Notify(trackIndex, EVENT_START);
    // Looked up afresh: the listener may have shrunk the list, emptied the track or put another
    // entry there, so the result can be null or a different entry.
    return static_cast<size_t>(trackIndex) < tracks.size() ? tracks[trackIndex].get() : nullptr;
}

void AnimationState::ClearTrack(int trackIndex) {
    if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= tracks.size() || !tracks[trackIndex]) return;
    // Emptied before the notice, so the listener already sees the track as free and may fill it.
    tracks[trackIndex].reset();
    Notify(trackIndex, EVENT_END);
}

void AnimationState::ClearTracks() {
    // The size is read on every round because a listener may change the list. Whatever it leaves
    // there is dropped below without a notice.
    for (size_t i = 0; i < tracks.size(); ++i) ClearTrack(static_cast<int>(i));
    tracks.clear();
}

TrackEntry* AnimationState::GetCurrent(int trackIndex) const {
    if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= tracks.size()) return nullptr;
    return tracks[trackIndex].get();
}

void AnimationState::Update(float delta) {
    delta *= timeScale;
    for (size_t i = 0; i < tracks.size(); ++i) {
        TrackEntry* entry = tracks[i].get();
        if (!entry) continue;
        float before = entry->time;
        entry->time += delta * entry->timeScale;
        if (TrackEntry* from = entry->mixingFrom.get()) {
            from->time += delta * from->timeScale;
            // The fade moves forward even when time runs backwards, and the entry's own timeScale
            // does not affect it.
            entry->mixTime += std::fabs(delta);
            if (entry->mixTime >= entry->mixDuration) entry->mixingFrom.reset();
        }
        float d = entry->animation->duration;
        if (d > 0 && delta > 0) {
            // With a duration of 2, going from 1.5 to 6.1 makes 3 passes, reported in one notice
            // with that count.
            int passes = static_cast<int>(std::floor(entry->time / d)) - static_cast<int>(std::floor(before / d));
            // An entry that does not loop reports only when it leaves its first pass; later its
            // clock runs on in silence.
            if (passes > 0 && (entry->loop || before < d)) Notify(static_cast<int>(i), EVENT_COMPLETE, nullptr, passes);
        }
    }
}

void AnimationState::Apply(Skeleton& skeleton) {
    for (size_t i = 0; i < tracks.size(); ++i) {
        TrackEntry* entry = tracks[i].get();
        if (!entry) continue;
        float alpha = 1;
        if (const TrackEntry* from = entry->mixingFrom.get()) {
            // The old animation is applied in full and the new one blended over it, so 0.05 s into
            // a fade of 0.2 s the new one has alpha 0.25. Events of the old one are not collected.
            Animation_Apply(*from->animation, skeleton, from->time, from->loop, 1);
            alpha = entry->mixDuration > 0 ? std::min(1.0f, entry->mixTime / entry->mixDuration) : 1;
        }
        Animation_Apply(*entry->animation, skeleton, entry->time, entry->loop, alpha);
        events_.clear();
        Animation_CollectEvents(*entry->animation, entry->lastTime, entry->time, entry->loop, &events_);
        // Stored before the listener runs: an Apply from inside it would otherwise report the same
        // events again, and the entry may be gone afterwards.
        entry->lastTime = entry->time;
        if (events_.empty()) continue;
        // The listener may change the tracks (and run Apply again): hand it a copy.
        std::vector<const Event*> passed(events_);
        for (const Event* e : passed) Notify(static_cast<int>(i), EVENT_EVENT, e);
    }
}

}  // namespace skel
