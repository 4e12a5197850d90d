#include "Javascript/JS_Global.h"

#include "Javascript/JS_Array.h"
#include "Javascript/JS_Builtins.h"
#include "Javascript/JS_Function.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_Json.h"
#include "Javascript/JS_MathDate.h"
#include "Javascript/JS_ObjectObject.h"
#include "Javascript/JS_Primitives.h"
#include "Javascript/JS_StringObject.h"
#include "Object/Instance_Class.h"
#include "Variable/Variable_Access.h"

void JS_InitGlobalObject() {}

void JS_InitGlobalEnvironmentOn(VXObjectBase* global) {
    g_JSGlobalScope = global;
    JS_InitFunctionObject();
    JS_InitGlobalObject();
    JS_InitObjectObject();
    JS_InitArrayObject();
    JS_InitStringObject();
    JS_InitMathObject();
    JS_InitBooleanObject();
    JS_InitErrorObjects();
    JS_InitNumberObject();
    JS_InitDateObject();
    JS_InitRegExpObject();
    JS_InitJsonObject();
}

void JS_InitGlobalEnvironment() { JS_InitGlobalEnvironmentOn(GlobalVariablesObject); }
