// MatchMaking: the lobby screen's way from its list to the search for a
// match.
#include "GameCode.h"

using namespace ksl;

void ksl_Object_MatchMaking_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    constexpr double kDarkGreen = 51 + 102 * 256 + 51 * 65536;
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_colorUnselected, kDarkGreen);
    Set(self, kslVar_image_blend, kDarkGreen);
    Set(self, kslVar_text, Value("matchmaking"));
}

void ksl_Object_MatchMaking_Mouse_7(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    SetEach(self, other, obj::NavigateLobbies, kslVar_nextMode, Value("searching"));
}
