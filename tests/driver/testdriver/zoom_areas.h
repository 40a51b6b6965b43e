#pragma once
// The zoom view over the scan-area driver's areas (zoom_areas.rc): the update control, whose keys
// step through and delete the areas. Included by the resource script and by the code, so that
// plain defines only.

// The caption as the template has it leaves the side selector as the test set it (",0").
#define TEST_ZOOM_AREAS_DIALOG "TESTZOOMAREAS"
#define TEST_ZOOM_AREAS_TEMPLATE_CAPTION "Test Zoom Areas,0"
#define TEST_ZOOM_AREAS_CAPTION "Test Zoom Areas"

#define IDC_TEST_ZOOM_AREAS 8501
