#pragma once
// The test driver's dialogs of the display controls (controls_e.rc): statics, an icon, a timer,
// an animation and the certification logo. Included by the resource script and by the tests,
// so that plain defines only.

// Value texts that follow a check box, a label that follows its tag, strings and emphasis.
#define TEST_STATICS_DIALOG "TESTSTATICS"
#define TEST_STATICS_CAPTION "Test Statics"
// An icon stepping IconStep through FEED1, FEED2 and a value without a picture.
#define TEST_ICON_DIALOG "TESTICON"
#define TEST_ICON_CAPTION "Test Icon"
// A timer polling every TEST_TIMER_INTERVAL_MS beside the static of RefreshReads.
#define TEST_TIMER_DIALOG "TESTTIMER"
#define TEST_TIMER_CAPTION "Test Timer"
#define TEST_TIMER_INTERVAL_MS 100
// An animation window of its own, and the hosting control that gives it nothing.
#define TEST_ANIMATION_DIALOG "TESTANIMATION"
#define TEST_ANIMATION_CAPTION "Test Animation"
// The certification logo, and everything of this file at once.
#define TEST_CERTIFIED_DIALOG "TESTCERTIFIED"
#define TEST_CERTIFIED_CAPTION "Test Certified"
#define TEST_DISPLAYS_DIALOG "TESTDISPLAYS"
#define TEST_DISPLAYS_CAPTION "Test Displays"

// The driver's strings the statics show.
#define IDS_TEST_MODEL_LINE 7500
#define IDS_TEST_NOTICE_LINE 7501
#define IDS_TEST_LONG_LINE 7502
#define IDS_TEST_MISSING 7599

#define IDC_E_DESKEW 7500
#define IDC_E_DESKEW_VALUE 7501
#define IDC_E_GATE 7502
#define IDC_E_GATED_LABEL 7503
#define IDC_E_STRING 7504
#define IDC_E_NEGATIVE_STRING 7505
#define IDC_E_LONG_STRING 7506
#define IDC_E_VERSION 7507
#define IDC_E_MISSING_STRING 7508
#define IDC_E_BOLD 7509
#define IDC_E_ITALIC 7510
#define IDC_E_ICON 7511
#define IDC_E_TIMER 7512
#define IDC_E_REFRESH_READS 7513
#define IDC_E_ANIMATION 7514
#define IDC_E_ANIMATE 7515
#define IDC_E_CERTIFIED 7516
