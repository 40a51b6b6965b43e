#pragma once
// The Main property page's layout, which the paper-source tag moves.

// While the Main page is open, moves its preset row (the profile label, combo box and button)
// below the merge settings (`movedDown`) or back to where the page placed it; nothing while
// the page is not open.
void LayoutMainPage(bool movedDown);
