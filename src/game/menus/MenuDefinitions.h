#pragma once
// The online menus' definitions, each a script of (item, action) that the
// menu engine asks about its items: the main online menu, a session's
// lobby, the public game list, the matchmaking status and an error notice.

#include "GameCode.h"

namespace ksl {

Value mdef_main(CInstance* self, CInstance* other, double item, double action);
Value mdef_lobby(CInstance* self, CInstance* other, double item, double action);
Value mdef_hub(CInstance* self, CInstance* other, double item, double action);
Value mdef_mtmk(CInstance* self, CInstance* other, double item, double action);
Value mdef_error(CInstance* self, CInstance* other, double item, double action);

// Text from elsewhere (a peer's alias, a public game's title, an error) as
// the menus show it: at most 64 characters, "#" drawn as itself.
Value menuRemoteText(CInstance* self, CInstance* other, const Value& text);

}  // namespace ksl
