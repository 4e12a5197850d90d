#pragma once
// Chat text and data buffers that ride on a slot's input states, so that
// every peer reads them at the same frame; and the direct chat packet
// (253, the slot byte or 255, the text) when g_zq_text_mode asks for it.

#include "GameCode.h"

namespace ksl {

// 1 when the text was accepted for the slot (the local one when
// undefined), 0 when refused: a slot of another peer, an empty slot while
// text rides only on states, a text longer than peers accept.
bool zq_text_send(CInstance* self, CInstance* other, const Value& text, const Value& slot = Value());
// The text of the slot's current state; "" for an empty slot.
Value zq_text_get(CInstance* self, CInstance* other, double slot);
// Queues a copy of the buffer's first `size` bytes (its position when
// undefined) for the slot's next state; 0 when refused.
bool zq_buffer_send(CInstance* self, CInstance* other, double buffer, const Value& slot = Value(),
                    const Value& size = Value());
double zq_buffer_count(CInstance* self, CInstance* other, double slot);
// Buffer j of the slot's current state; undefined (id) or 0 (size) when
// the slot is empty or j outside the list.
Value zq_buffer_id(CInstance* self, CInstance* other, double slot, double j);
double zq_buffer_size(CInstance* self, CInstance* other, double slot, double j);

}  // namespace ksl
