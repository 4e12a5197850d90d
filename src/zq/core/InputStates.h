#pragma once
// Input states: one frame's values of the named inputs, as records with a
// vector (a one-row grid) per kind, sized by the counts of the named
// inputs when the state is made. Axes and positions are held twice: the
// local values that polls and the game read, and the quantised "net"
// values (whole numbers of 1/steps) that travel; the local player's own
// queued copy is rebuilt from the net values, as every peer rebuilds it.

#include "GameCode.h"

namespace ksl {

enum ZqStateField { kStateButtons = 0, kStateAxes, kStatePositions, kStateNetAxes, kStateNetPositions, kStateText,
                    kStateSeq, kStateEvents, kStateSeed, kStateDestroyed, kStateFields };

Value zq_state_create(CInstance* self, CInstance* other);
// Frees the grids, the lists and the attached buffers; a second call does
// nothing.
void zq_state_destroy(CInstance* self, CInstance* other, const Value& state);
// Zeroes the values, empties the text, deletes the attached buffers,
// empties the events; the seed becomes -1.
void zq_state_clear(CInstance* self, CInstance* other, const Value& state);
// A new state holding the input values and the seed of the state (never
// its text, buffers or events); net: rebuilt from the net values.
Value zq_state_clone(CInstance* self, CInstance* other, const Value& state, bool net);
// Copies the input values and the seed of source into destination; net:
// the net values, the local ones rebuilt from them; otherwise the local
// values, the net ones quantised from them.
void zq_state_setTo(CInstance* self, CInstance* other, const Value& destination, const Value& source, bool net);
// Net values from local values (round, halves to even), and back (a
// position clamped to its range, an axis not).
void zq_state_netSet(CInstance* self, CInstance* other, const Value& state);
void zq_state_netRead(CInstance* self, CInstance* other, const Value& state);
// Evaluates every defined input's node for the player slot into the state
// (through the scheme's nodes when one is given), then quantises.
void zq_state_poll(CInstance* self, CInstance* other, const Value& state, const Value& scheme, double slot);
// The cell of the input with that key in the kind's map; 0 (getters) or
// nothing (setters, which store the value as it is) when none has it.
double zq_state_get_button(CInstance* self, CInstance* other, const Value& state, const Value& name);
double zq_state_get_axis(CInstance* self, CInstance* other, const Value& state, const Value& name);
double zq_state_get_pos(CInstance* self, CInstance* other, const Value& state, const Value& name);
void zq_state_set_button(CInstance* self, CInstance* other, const Value& state, const Value& name, double value);
void zq_state_set_axis(CInstance* self, CInstance* other, const Value& state, const Value& name, double value);
void zq_state_set_pos(CInstance* self, CInstance* other, const Value& state, const Value& name, double value);
// The debug text: "{ seed: ..., <button>: 0, ..., text: \"\" }".
Value zq_state_print(CInstance* self, CInstance* other, const Value& state);

// Cell i of a vector as a number, read in place where it holds one.
double zq_vector_get(CInstance* self, CInstance* other, const Value& vector, double i);
void zq_vector_set(CInstance* self, CInstance* other, const Value& vector, double i, double value);
// The wire width of an axis (1, 2 or 4 bytes, signed) by its steps, and of
// a position (unsigned) by its number of distinct net values.
int zq_state_axis_width(double steps);
int zq_state_pos_width(double minimum, double maximum, double steps);

}  // namespace ksl
