// The settings pages come with the dialogs; until they do, no Main page is ever open, and
// with none open there is nothing to move.

#include "engine/pages/main_page.h"

void LayoutMainPage(bool /*movedDown*/) {}
