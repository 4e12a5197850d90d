#pragma once
// Music files of the older sound functions, played through an MCI
// "mpegvideo" device under the alias "MediaFile" and a number.

// The music volume (1.0 full) that the sound hardware fades; applied when a
// file starts.
extern float g_MusicVolume;

// A name that starts with '/' or '\' is a path; any other lies in the
// game's directory.
void MP3_Play(const char* fileName, bool loop);
// Stops and closes the open alias when it plays or is paused.
void MP3_Stop();
void MP3_SetVolume(float volume);
bool MP3_IsActive();
bool MP3_IsPlaying();
