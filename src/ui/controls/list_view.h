#pragma once
// The inner window of the check list and the multi-select list: a report-style list view of one
// column, with full-row selection, in the control's place and size.
//
// Threads: the host's thread that runs the dialogs.

#include <windows.h>

// Creates the list view inside `control` with `style` and the control's own style bits; null
// when it could not be made. The column is as wide as the view's client area now; once the
// view has its frame, the control widens it to the final client area.
HWND CreateOneColumnListView(HWND control, const CREATESTRUCTA& create, DWORD style);
