#pragma once
// Drawing a room through its layers: from the last layer (the largest
// depth) to the first, each visible one at its depth (or the forced one)
// with its shader, its begin script, its elements by kind and its end
// script. A layer's walk ends at its first deactivated instance.

struct CRoomLayer;

void Room_DrawLayers(const int* viewRect);
// The layer form of an event dispatch: the Draw-type event of every
// instance on a visible layer, between the layer's scripts. Clears the
// target to the window colour before the first handler when `clearFirst`
// is set; true when it cleared.
bool Room_PerformLayerEvent(int type, int subtype, bool clearFirst);
// Runs a layer's begin or end script (nothing for -1) with the layer
// system's scratch instance as self and other, the current event set to
// (the layer's id, type, subtype) meanwhile.
void Layer_RunScript(const CRoomLayer* layer, int script, int type, int subtype);
