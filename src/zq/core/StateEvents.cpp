/*
 * Builds slot event records whose field 0 holds the kind, so a reader can tell them apart before
 * it looks for a UID.
 */
#include "zq/core/StateEvents.h"

#include "zq/core/LibraryStartUp.h"

namespace ksl {

namespace {

// The tag first, then the fields.
Value Event(double kind, int fields) {
    Value event = zq_record_new(kslVar_mt_zq_input_StateEvent, fields);
    zq_set_field(event, 0, kind);
    return event;
}

}  // namespace

Value zq_input_StateEvent_Leaving_new(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_zq_input_StateEvent_Leaving_new");
    return Event(kEventLeaving, 1);
}

Value zq_input_StateEvent_OwnerChange(double uid) {
    ScriptTraceScope trace("ksl_Script_zq_input_StateEvent_OwnerChange");
    // This kind alone has a second field: UID 7 gives the fields 1 and 7. The other two have no
    // field 1 to read.
    Value event = Event(kEventOwnerChange, 2);
    zq_set_field(event, 1, uid);
    return event;
}

Value zq_input_StateEvent_OwnerChangeRe_new(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_zq_input_StateEvent_OwnerChangeRe_new");
    return Event(kEventOwnerChangeRe, 1);
}

}  // namespace ksl

KSL_SCRIPT(zq_input_StateEvent_Leaving_new)
KSL_SCRIPT(zq_input_StateEvent_OwnerChange)
KSL_SCRIPT(zq_input_StateEvent_OwnerChangeRe_new)
