#pragma once
// The test driver's dialogs of the picture, link and colour controls, the date picker and the
// docked panels (controls_i.rc). Included by the resource script and by the tests, so that plain
// defines only.

// The image list over TrayChoice (pictures TRAY1 to TRAY3), with radio buttons on the same tag.
#define TEST_TRAYS_DIALOG "TESTTRAYS"
#define TEST_TRAYS_CAPTION "Test Trays"
#define TEST_TRAY_PREFIX "TRAY"
// A hot link, a static push function, a colour button and a date picker, each with a control
// on another tag or the same one that changes what it shows.
#define TEST_LINKS_DIALOG "TESTLINKS"
#define TEST_LINKS_CAPTION "Test Links"
#define TEST_LINK_TARGET "testdrv-support:pages"
// Everything of this file at once, for the counts of a dialog opened many times.
#define TEST_SMALL_CONTROLS_DIALOG "TESTSMALLCONTROLS"
#define TEST_SMALL_CONTROLS_CAPTION "Test Small Controls"

// The page of a sheet that docks panels (the DockPanel command), and the panels' templates.
#define TEST_PANEL_PAGE "TESTPANELPAGE"
#define TEST_PANEL_PAGE_TAB "Scanning"
#define TEST_PANEL_SHEET_CAPTION "Docked Panels"
#define TEST_PANEL_TOP "TESTPANELTOP"
#define TEST_PANEL_LEFT "TESTPANELLEFT"

#define IDC_I_TRAYS 7800
#define IDC_I_TRAY1 7801
#define IDC_I_TRAY2 7802
#define IDC_I_TRAY3 7803
#define IDC_I_LINK 7804
#define IDC_I_LINK_UPDATES 7805
#define IDC_I_PUSH_STATIC 7806
#define IDC_I_TOOLS_OFFERED 7807
#define IDC_I_COLOUR 7808
#define IDC_I_COLOUR_RED 7809
#define IDC_I_COLOUR_LABEL 7810
#define IDC_I_DATE 7811
#define IDC_I_DATE_DAY_FIRST 7812
#define IDC_I_DATE_LABEL 7813
#define IDC_I_SHOW_NOTES 7814
#define IDC_I_PANEL_DESKEW 7815
#define IDC_I_PANEL_NOTE 7816
#define IDC_I_PANEL_GROUP 7817
#define IDC_I_TRAY_LABEL 7818
#define IDC_I_PAGE_NOTE 7819
