#pragma once
// The script-object runtime's collector: a mark-and-sweep over the table of
// all script objects, run as the first phase of every game step. It does
// anything only while the game's data switches the runtime on.

class VXObjectBase;

// Flags what the roots reach: the global object and the scope chain, every
// instance, the standard prototypes, and (under the data-structure lock)
// every value a data structure holds. With a candidate: true when the
// candidate was not reached, and nothing is freed. Without one: every
// unreached object is released, and the result is false.
bool Object_CollectGarbage(VXObjectBase* candidate = nullptr);
