#pragma once
// Closing the gaps that hidden controls leave on a page. A page's controls stand in rows, inside
// its group boxes or on the page itself: a row none of whose controls is shown gives its room to
// the rows below it, a group box left with no row shown goes with the room it took, and a group
// box keeps its margin below its last shown row. For a page whose hidden controls are what the
// scanner lacks, which does not change while the page is open.
//
// Threads: the page's.

#include <windows.h>

void CloseHiddenRows(HWND page);
