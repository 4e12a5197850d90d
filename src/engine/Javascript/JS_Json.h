#pragma once
// JSON (parse and stringify through json-c) and the RegExp shell, whose
// every function reports "unimplemented function".

#include "Code/ScriptValue.h"

struct json_object;

// How deep the JSON texts that JSON.parse reads, and the values that
// JSON.stringify and json_encode write, may nest: deeper ones are refused
// (a SyntaxError, a RangeError, a run-time error) instead of being followed
// past what the native stack holds.
constexpr int32_t JSON_MAX_DEPTH = 2048;

// The engine's value-to-JSON converter, installed by the JSON built-ins'
// registration (null until then: stringify then gives undefined). Data
// nested deeper than JSON_MAX_DEPTH gives null with *tooDeep set.
extern json_object* (*g_JSValueToJson)(const ScriptValue* value, bool* tooDeep);

// result := the script value of a json-c node (null: undefined).
void JS_JsonToValue(json_object* node, ScriptValue* result);
// JSON.parse of a text into result; false when it threw a SyntaxError.
bool JS_JsonParseText(const char* text, int32_t length, ScriptValue* result);
// The same through json-c's tree alone, which JS_JsonParseText takes for
// every text its direct reader leaves (tests compare the two).
bool JS_JsonParseTextWithJsonC(const char* text, int32_t length, ScriptValue* result);

void JS_InitRegExpObject();
void JS_InitJsonObject();
