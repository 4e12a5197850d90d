#pragma once
// The physics_* built-ins: the world, fixture definitions, bodies of the
// calling instance, joints, and the world's physics particles.

// Registers the 54 rigid-body built-ins in their fixed order, then the
// 44 particle built-ins.
void Physics_RegisterFunctions();
// The particle built-ins alone (Function_PhysicsParticles.cpp).
void PhysicsParticle_RegisterFunctions();
