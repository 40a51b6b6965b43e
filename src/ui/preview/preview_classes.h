#pragma once
// The window classes of the preview's inner windows: the image window "SDKPrevImg", the zoom
// view "SDKUpdateImg" and the ruler "SDKRuler". Their frames, "SDKPreview" and "SDKUpdate", are
// controls of the one table (ui/controls/window_classes.cpp).
//
// Threads: the host's thread that runs the dialogs; registered while any dialog is open.

// Registers the three classes for the driver module; false when it registered none.
bool RegisterPreviewWindowClasses();
void UnregisterPreviewWindowClasses();
