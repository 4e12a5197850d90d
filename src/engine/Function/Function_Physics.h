#pragma once
// The physics_* built-ins: the world, fixture definitions, bodies of the
// calling instance, and joints.

// Registers the 54 rigid-body built-ins in their fixed order.
void Physics_RegisterFunctions();
