#pragma once
// The online menus' engine: a menu is a definition script of (item,
// action) that declares its items with menu_add and answers for the one
// asked about; the engine draws the list as a centred column, moves the
// selection and dispatches activations, steps, text and "back".

#include "GameCode.h"

namespace ksl {

// Item kinds a definition declares.
constexpr double kMenuButton = 0, kMenuChoice = 1, kMenuTextEntry = 2, kMenuInactive = -1, kMenuCaption = -2;
// Typed text and pastes are cut to this many characters.
constexpr int kMenuTextLimit = 256;

// One frame of the menu the definition (a script index) describes, on the
// calling host: input, drawing, then the frame's action.
void menu_handle(CInstance* self, CInstance* other, double definition);
// Makes the definition the host's own menu, its selection back on the first item.
void menu_change(CInstance* self, CInstance* other, double definition);
// Asks the handled definition about an item: its label for item >= 0, the
// item count for item < 0.
Value menu_call(CInstance* self, CInstance* other, double item, double action);
// Declares the next item of the given kind; true when it is the one asked about.
bool menu_add(CInstance* self, CInstance* other, double kind = kMenuButton);

}  // namespace ksl
