#pragma once
// Motion planning: the linear and potential planners step an instance
// toward a goal while avoiding other instances, or record the steps they
// would take into a path resource.

class CInstance;

// The potential planner's settings, shared by all instances.
extern float PotentialMaxRot;
extern float PotentialRotStep;
extern float PotentialAhead;
extern bool PotentialOnSpot;

// Whether the instance could stand at (x, y): target -3 with checkAll asks
// for no instance at all, -3 without it for no solid one, any other target
// for none of the target.
bool MP_IsFree(CInstance* inst, float x, float y, int target, bool checkAll);
double MP_PointDirection(double x1, double y1, double x2, double y2);
double MP_AngleDifference(double a, double b);

bool MP_LinearStep(CInstance* inst, float x, float y, float stepSize, int target, bool checkAll);
bool MP_PotentialStep(CInstance* inst, float x, float y, float stepSize, int target, bool checkAll);
bool MP_LinearPath(CInstance* inst, int path, float x, float y, float stepSize, int target, bool checkAll);
bool MP_PotentialPath(CInstance* inst, int path, float x, float y, float stepSize, float factor, int target,
                      bool checkAll);
void MP_SetPotentialSettings(float maxRot, float rotStep, float ahead, bool onSpot);

// Registers the 21 mp_ built-ins (in their place among the motion built-ins).
void MotionPlanning_RegisterFunctions();
