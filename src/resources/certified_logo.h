#pragma once
// The four frames of the certification logo (certified_logo.rc), bitmaps of 130 x 79 pixels in
// 8 bits with a full colour table, drawn by tools/draw_certified_logo.py. Plain defines only:
// the resource script includes this.

#define IDB_CERTIFIED_LOGO_1 601
#define IDB_CERTIFIED_LOGO_2 602
#define IDB_CERTIFIED_LOGO_3 603
#define IDB_CERTIFIED_LOGO_4 604
