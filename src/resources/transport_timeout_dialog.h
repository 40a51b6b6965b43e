#pragma once
// The paper-wait dialog of the scan thread (transport_timeout_dialog.rc): its controls and its
// countdown timer. Included by the resource script and by the code, so plain defines only.

#define IDC_PAPER_WAIT_COUNTDOWN 2039
#define IDC_PAPER_WAIT_INSTRUCTION 2040
#define IDT_PAPER_WAIT_TICK 2041  // once a second
