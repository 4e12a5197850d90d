#pragma once
// The ds_* built-in families, and the entry points of the structures that
// go through them. The id tables, the lock and the entry points every area
// uses are the registry's (Support/DS_Registry.h).

#include <cstdint>

#include "Support/DS_Registry.h"

// Registers the 130 ds_* built-ins.
void DS_RegisterFunctions();

// Queues that the platform services feed for the game step. Each goes
// through the queue built-in, so a bad id is reported by it; a negative
// id does nothing. EnqueueValues enqueues, for each i, the pointer when it
// is not null, else the real.
void DsQueue_EnqueueValues(int32_t id, int32_t n, const double* reals, void* const* pointers);
void DsQueue_DequeueInto(int32_t id, ScriptValue* value);
int32_t DsQueue_Size(int32_t id);
void DsQueue_Clear(int32_t id);

// List helpers for other subsystems; a bad id is reported.
void DsList_ClearById(int32_t id);
void DsList_AddInt64(int32_t id, uint32_t low, uint32_t high);
// Appends the map id as a real marked as a nested map.
void DsList_AddMap(int32_t listId, int32_t mapId);

// Appends the list id to the map under key, marked as a nested list, as
// ds_map_add_list does.
void DsMap_AddList(int32_t id, const char* key, int32_t listId);

// The error-check flag of grids: on at start, off in release mode.
extern bool g_DsGridErrorChecks;
// Registers the checked or the unchecked ds_grid_set and ds_grid_get.
void DsGrid_SelectAccessors(bool checksOn);
// Compiled code's grid accessor. A missing cell reads as an undefined
// value (a report when checks are on); the caller copies the cell.
ScriptValue* DsGrid_GetCell(int32_t id, int32_t x, int32_t y);
void DsGrid_SetCell(int32_t id, int32_t x, int32_t y, const ScriptValue* value);
