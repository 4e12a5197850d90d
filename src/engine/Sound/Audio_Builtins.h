#pragma once
// The audio category of the built-in functions ("Sound.."): 135 built-ins
// in their fixed order.

#include <cstdint>

class CSound;

void Audio_RegisterFunctions();
// audio_play_in_sync_group: the channel the sound took in the group, or -1.
int32_t Audio_PlayInSyncGroup(int32_t group, int32_t soundId);
// Plays an older-system sound once or looping, at its volume (sound_play, sound_loop).
void Sound_PlayOlder(CSound* sound, bool loop);
