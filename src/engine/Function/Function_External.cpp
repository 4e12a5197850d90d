#include "Function/Function_External.h"

#include "Runner/Runner_Form.h"

bool ExternalCallsDisabled = false;

bool ExternalCalls_Allowed() { return !ExternalCallsDisabled && !GameData_State().steamOn; }
