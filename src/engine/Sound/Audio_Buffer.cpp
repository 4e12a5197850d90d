// Buffer sounds, play queues and recorders. Scripts cannot make them yet:
// their tables stay empty, and the frame's queue and recorder steps have
// nothing to do.
#include "Sound/Audio_Internal.h"

cARRAY_CLASS<CSoundAsset> g_AudioBufferSounds;
cARRAY_CLASS<CSoundAsset> g_AudioQueues;

CAudioVoice* Audio_FindQueueVoice(int32_t) { return nullptr; }
void Audio_ReleaseQueueBuffers(CAudioVoice*, int32_t, bool) {}
void Audio_UpdateRecorders() {}
int32_t Audio_GetRecorderCount() { return 0; }
void Audio_UpdateQueues() {}
