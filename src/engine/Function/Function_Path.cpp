/*
 * Script built-ins that look up a path by index and pass the work on to CPathClass or the Path_
 * functions. Queries go mostly through the Query helper, which supplies a fixed answer when the
 * index finds no path. Editors read their arguments into locals, look the path up and call one
 * method on it. Creating, copying, assigning and deleting work on indices instead, and failures
 * there are reported as runtime errors. Path_RegisterBuiltins enters the queries first and the
 * editors second, under different flags.
 */
#include "Function/Function_Path.h"

#include "Code/BuiltinArgs.h"
#include "Code/BuiltinTable.h"
#include "Code/ErrorReport.h"
#include "Function/Function_Shorthand.h"
#include "Path/Path_Class.h"
#include "Path/Path_Main.h"

namespace {

using namespace shorthand;

// The path of the first argument, or null.
CPathClass* PathArg(int argc, ScriptValue* args) { return Path_Get(Int(argc, args, 0)); }

// A query of one path: `get` of a live path, else `missing`.
template <typename Get>
void Query(ScriptValue* result, int argc, ScriptValue* args, double missing, Get get) {
    // The getter runs only when a path was found, so the lambdas passed in can use their pointer
    // without a test. They receive it as const and their results are widened to double for the
    // script.
    const CPathClass* p = PathArg(argc, args);
    Real(result, p ? (double)get(p) : missing);
}

BUILTIN(path_exists) { Flag(result, Path_Exists(Int(argc, args, 0))); }
// A live path without a name (filled by path_assign) reads as the empty text.
BUILTIN(path_get_name) { Text(result, Path_GetName(Int(argc, args, 0))); }
// Like most queries this gives -1 for a missing path. For coordinates -1 can also be a real value,
// so a script that must tell the two apart asks path_exists first.
BUILTIN(path_get_length) {
    Query(result, argc, args, -1, [](const CPathClass* p) { return p->GetLength(); });
}
// The factor is applied to the path's own time only when the path exists; a missing path gives a
// plain -1 and not -1 times the factor.
BUILTIN(path_get_time) {
    const float factor = Float(argc, args, 1);
    Query(result, argc, args, -1, [factor](const CPathClass* p) { return p->GetTime() * factor; });
}
BUILTIN(path_get_kind) {
    Query(result, argc, args, -1, [](const CPathClass* p) { return p->GetKind(); });
}
// The missing value is 0 here, so an index without a path reads as not closed.
BUILTIN(path_get_closed) {
    Query(result, argc, args, 0, [](const CPathClass* p) { return p->GetClosed() ? 1 : 0; });
}
BUILTIN(path_get_precision) {
    Query(result, argc, args, -1, [](const CPathClass* p) { return p->GetPrecision(); });
}
BUILTIN(path_get_number) {
    Query(result, argc, args, -1, [](const CPathClass* p) { return p->GetCount(); });
}
// The point number is handed to GetPoint as given, so any rule about its range is GetPoint's own.
// The two built-ins below do the same for y and speed.
BUILTIN(path_get_point_x) {
    const int n = Int(argc, args, 1);
    Query(result, argc, args, -1, [n](const CPathClass* p) { return p->GetPoint(n).x; });
}
BUILTIN(path_get_point_y) {
    const int n = Int(argc, args, 1);
    Query(result, argc, args, -1, [n](const CPathClass* p) { return p->GetPoint(n).y; });
}
BUILTIN(path_get_point_speed) {
    const int n = Int(argc, args, 1);
    Query(result, argc, args, -1, [n](const CPathClass* p) { return p->GetPoint(n).speed; });
}
// Takes a real position along the path, unlike path_get_point_x, which takes a whole point number.
// The argument is narrowed to float before GetX sees it.
BUILTIN(path_get_x) {
    const float f = Float(argc, args, 1);
    Query(result, argc, args, -1, [f](const CPathClass* p) { return p->GetX(f); });
}
BUILTIN(path_get_y) {
    const float f = Float(argc, args, 1);
    Query(result, argc, args, -1, [f](const CPathClass* p) { return p->GetY(f); });
}
BUILTIN(path_get_speed) {
    const float f = Float(argc, args, 1);
    Query(result, argc, args, -1, [f](const CPathClass* p) { return p->GetSpeed(f); });
}

// Editors: the arguments are read whether or not the path exists, so that
// a wrong kind is reported either way.
BUILTIN(path_set_kind) {
    // The conversion to unsigned wraps negative numbers, so -1 arrives in SetKind as 4294967295.
    const uint32_t kind = (uint32_t)Int(argc, args, 1);
    if (CPathClass* p = PathArg(argc, args)) p->SetKind(kind);
}
BUILTIN(path_set_closed) {
    const bool closed = Arg_GetBool(argc, args, 1);
    if (CPathClass* p = PathArg(argc, args)) p->SetClosed(closed);
}
BUILTIN(path_set_precision) {
    const int32_t precision = Int(argc, args, 1);
    if (CPathClass* p = PathArg(argc, args)) p->SetPrecision(precision);
}
BUILTIN(path_add) { Real(result, Path_Add()); }
// Existence is tested first so that a bad index is reported and answers 0; otherwise the result is
// what Path_Duplicate returns.
BUILTIN(path_duplicate) {
    const int index = Int(argc, args, 0);
    if (!Path_Exists(index)) {
        Error_ReportRuntime("Trying to duplicate non-existing path.", false);
        Real(result, 0);
        return;
    }
    Real(result, Path_Duplicate(index));
}
BUILTIN(path_assign) {
    // Path_Assign reports failure through its return value, and the one message covers whichever
    // index was at fault.
    if (!Path_Assign(Int(argc, args, 0), Int(argc, args, 1))) Error_ReportRuntime("Error assigning a path.", false);
}
BUILTIN(path_append) {
    CPathClass* target = PathArg(argc, args);
    const CPathClass* source = Path_Get(Int(argc, args, 1));
    if (!target) {
        Error_ReportRuntime("Appending to non-existing path.", false);
        Error_ReportRuntime("Appending a non-existing path.", false);
        return;
    }
    target->Append(source);
}
// The result tells the script whether a path was deleted: 1 after the deletion, 0 with an error
// when the index names none.
BUILTIN(path_delete) {
    const int index = Int(argc, args, 0);
    if (!Path_Exists(index)) {
        Error_ReportRuntime("Trying to delete non-existing path.", false);
        Real(result, 0);
        return;
    }
    Path_Delete(index);
    Real(result, 1);
}
BUILTIN(path_add_point) {
    const float x = Float(argc, args, 1), y = Float(argc, args, 2), speed = Float(argc, args, 3);
    if (CPathClass* p = PathArg(argc, args)) p->AddPoint(x, y, speed);
}
// The point number comes right after the path, which moves the coordinates and speed to arguments
// 2 to 4; path_add_point has them at 1 to 3. path_change_point uses the same layout as this one.
BUILTIN(path_insert_point) {
    const int n = Int(argc, args, 1);
    const float x = Float(argc, args, 2), y = Float(argc, args, 3), speed = Float(argc, args, 4);
    if (CPathClass* p = PathArg(argc, args)) p->InsertPoint(n, x, y, speed);
}
BUILTIN(path_change_point) {
    const int n = Int(argc, args, 1);
    const float x = Float(argc, args, 2), y = Float(argc, args, 3), speed = Float(argc, args, 4);
    if (CPathClass* p = PathArg(argc, args)) p->ChangePoint(n, x, y, speed);
}
BUILTIN(path_delete_point) {
    const int n = Int(argc, args, 1);
    if (CPathClass* p = PathArg(argc, args)) p->DeletePoint(n);
}
BUILTIN(path_clear_points) {
    if (CPathClass* p = PathArg(argc, args)) p->Clear();
}
BUILTIN(path_reverse) {
    if (CPathClass* p = PathArg(argc, args)) p->Reverse();
}
BUILTIN(path_mirror) {
    if (CPathClass* p = PathArg(argc, args)) p->Mirror();
}
BUILTIN(path_flip) {
    if (CPathClass* p = PathArg(argc, args)) p->Flip();
}
BUILTIN(path_rotate) {
    const float angle = Float(argc, args, 1);
    if (CPathClass* p = PathArg(argc, args)) p->Rotate(angle);
}
// Both factors are read before the lookup and applied in one call; x and y may be scaled
// differently.
BUILTIN(path_rescale) {
    const float sx = Float(argc, args, 1), sy = Float(argc, args, 2);
    if (CPathClass* p = PathArg(argc, args)) p->Rescale(sx, sy);
}
BUILTIN(path_shift) {
    const float dx = Float(argc, args, 1), dy = Float(argc, args, 2);
    if (CPathClass* p = PathArg(argc, args)) p->Shift(dx, dy);
}

// Queries (flag 0) up to path_get_speed, editors (flag 1) after it.
const BuiltinSpec kQueries[] = {
    {"path_name", path_get_name, 1},         {"path_exists", path_exists, 1},
    {"path_get_name", path_get_name, 1},     {"path_get_length", path_get_length, 1},
    {"path_get_time", path_get_time, 2},     {"path_get_kind", path_get_kind, 1},
    {"path_get_closed", path_get_closed, 1}, {"path_get_precision", path_get_precision, 1},
    {"path_get_number", path_get_number, 1}, {"path_get_point_x", path_get_point_x, 2},
    {"path_get_point_y", path_get_point_y, 2}, {"path_get_point_speed", path_get_point_speed, 2},
    {"path_get_x", path_get_x, 2},           {"path_get_y", path_get_y, 2},
    {"path_get_speed", path_get_speed, 2},
};
// The number in each entry counts the path index too, so path_insert_point has 5: index, point
// number, x, y and speed.
const BuiltinSpec kEditors[] = {
    {"path_set_kind", path_set_kind, 2},         {"path_set_closed", path_set_closed, 2},
    {"path_set_precision", path_set_precision, 2}, {"path_add", path_add, 0},
    {"path_duplicate", path_duplicate, 1},       {"path_assign", path_assign, 2},
    {"path_append", path_append, 2},             {"path_delete", path_delete, 1},
    {"path_add_point", path_add_point, 4},       {"path_insert_point", path_insert_point, 5},
    {"path_change_point", path_change_point, 5}, {"path_delete_point", path_delete_point, 2},
    {"path_clear_points", path_clear_points, 1}, {"path_reverse", path_reverse, 1},
    {"path_mirror", path_mirror, 1},             {"path_flip", path_flip, 1},
    {"path_rotate", path_rotate, 2},             {"path_rescale", path_rescale, 3},
    {"path_shift", path_shift, 3},
};
// There are 15 queries and 19 editors. path_name and path_get_name share one function, so the 34
// names stand for 33 functions. A name added to either table needs this total raised.
static_assert(sizeof kQueries / sizeof kQueries[0] + sizeof kEditors / sizeof kEditors[0] == 34, "34 built-ins");

}  // namespace

void Path_RegisterBuiltins() {
    // The queries go in without a flag argument and the editors with 1, so an entry moved to the
    // other table changes its flag as well as its place.
    Builtin_RegisterTable(kQueries);
    Builtin_RegisterTable(kEditors, 1);
}
