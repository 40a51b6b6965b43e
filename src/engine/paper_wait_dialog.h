#pragma once
// The paper-wait dialog: shown on the scan thread while the device scan thread waits for more
// paper, it counts the job's transport time-out down and answers 1 in ModelGlobals'
// paperWaitAnswer when paper arrives in the feeder (or, on the flatbed, when the user confirms).

#include <windows.h>

#include "engine/scan_job_settings.h"

// Runs the dialog modally without an owner; `module` holds its template.
void ShowPaperWaitDialog(HINSTANCE module, const ScanJobSettings& job);
