#pragma once
// Physics tests run a small in-memory game whose first room gets a world
// from physics_world_create; bodies come from fixtures the tests bind.

#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <string>
#include <vector>

#include "Code/BuiltinTable.h"
#include "Function/Function_Physics.h"
#include "Object/Instance_Class.h"
#include "Physics/PhysicsFixture_Class.h"
#include "Physics/PhysicsJoint.h"
#include "Physics/PhysicsObject.h"
#include "Physics/PhysicsWorld_Class.h"
#include "Room/Room_Main.h"
#include "engine/Run/TestGame.h"
#include "support/BuiltinCall.h"
#include "support/RuntimeErrorCapture.h"

class PhysicsTest : public ::testing::Test {
protected:
    static constexpr float kScale = 0.1f;  // 10 pixels a metre

    void SetUp() override {
        Builtin_FreeTable();
        Physics_RegisterFunctions();
        Physics_InstallServices();
        PhysicsFixture_FreeAll(true);
        PhysicsJoint_FreeAll(true);
    }
    void TearDown() override {
        testgame::Reset();
        PhysicsFixture_FreeAll(true);
        PhysicsJoint_FreeAll(true);
    }

    // Starts a game of these objects in one room (speed 30) with a world.
    void StartWorld(const std::vector<testgame::ObjDef>& objects, bool world = true) {
        testgame::RoomDef room("r");
        ASSERT_TRUE(testgame::Start(testgame::Build(objects, {room})));
        if (world) CallAs(nullptr, "physics_world_create", {kScale});
    }
    static CPhysicsWorldClass* World() { return Physics_RunningWorld(); }

    static CInstance* Make(float x, float y, int object = 0) { return RunningRoom->CreateInstance(x, y, object); }

    // A box fixture (half sizes in pixels) bound to the instance: its id on the body.
    static int BindBox(CInstance* inst, float hw, float hh, float density, float ox = 0, float oy = 0) {
        const int f = static_cast<int>(CallAs(inst, "physics_fixture_create").Real());
        CallAs(inst, "physics_fixture_set_box_shape", {f, hw, hh});
        CallAs(inst, "physics_fixture_set_density", {f, density});
        const int id = static_cast<int>(CallAs(inst, "physics_fixture_bind_ext", {f, inst->id, ox, oy}).Real());
        CallAs(inst, "physics_fixture_delete", {f});
        return id;
    }

    static double Var(CInstance* inst, const char* name, int index = 0) {
        ScriptValue v{};
        ScriptValue_SetReal(&v, -12345);
        PhysicsObject_GetVariable(inst, name, index, &v);
        return ScriptValue_ToReal(&v);
    }
    static void SetVar(CInstance* inst, const char* name, double value) { PhysicsObject_SetVariable(inst, name, value); }

    static void Frames(int n) {
        for (int i = 0; i < n; i++) testgame::Frame();
    }
};
