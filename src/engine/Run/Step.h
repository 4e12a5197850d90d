#pragma once
// One game step: every event phase in its fixed order, each followed by the
// pending work of the phase; a pending room change ends the step.

class CInstance;

void Step_Run();
void Step_ProcessPending();

void Instance_AdvanceImage(CInstance* inst);
void Event_PerformStepGroup(int subtype);
void Event_StepAlarms();
// Moves every instance by its speeds; true when a physics world stepped.
bool Step_MoveInstances(bool hasPaths);
void Event_PerformOtherEvents();
