#pragma once
// The CD drive through the MCI "cdaudio" device, and MCI_command. None of
// them looks at "-noaudio" or at which sound system is in use. Times are
// milliseconds.

#include <string>

void CD_Init();
bool CD_IsPresent();
int CD_GetTrackCount();
bool CD_IsPlaying();
bool CD_IsPaused();
int CD_GetTrack();
int CD_GetLength();
int CD_GetTrackLength(int track);
int CD_GetPosition();
int CD_GetTrackPosition();
void CD_Play(int first, int last);
void CD_Stop();
void CD_Pause();
void CD_Resume();
void CD_SetPosition(int milliseconds);
void CD_SetTrackPosition(int milliseconds);
void CD_OpenDoor();
void CD_CloseDoor();
// Any command string; the reply.
std::string MCI_Command(const char* command);
