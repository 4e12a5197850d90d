#pragma once
// The time-line table: time lines by index with their names, the TMLN chunk
// reader, the time-line built-ins' operations and the per-step advance of
// every instance's time line.

#include <cstddef>
#include <cstdint>
#include <string>

class CTimeLine;
class CInstance;
struct GameDataChunk;

// The event type the current-event globals hold while a moment runs.
constexpr int32_t EVENT_TYPE_TIMELINE = 100000;

void TimeLine_InitTables();
// Reads the TMLN chunk (its data at chunkStart, chunkLength bytes). On
// failure the message names the chunk and no time line is kept.
bool TimeLine_Load(const uint8_t* data, size_t size, size_t chunkStart, size_t chunkLength, std::string* error);
bool TimeLine_LoadChunk(const GameDataChunk& chunk);
bool TimeLine_Prepare();
int TimeLine_Count();
bool TimeLine_Exists(int index);
CTimeLine* TimeLine_Get(int index);
const char* TimeLine_GetName(int index);
int TimeLine_FindByName(const char* name);
int TimeLine_Add();
bool TimeLine_Delete(int index);
void TimeLine_FreeAll();
void TimeLine_FreeTables();

// timeline_moment_add_script (time line, step, script).
void TimeLine_MomentAddScript(int index, int step, int script);

// Performs one moment of a time line for (self, other).
void Event_PerformTimelineMoment(CInstance* self, CInstance* other, int timeline, int moment);
// The step's time-line phase over the running room's active instances.
void Event_StepTimelines();
