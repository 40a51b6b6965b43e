#pragma once
// Controls of the paper-wait dialog TRANSPORTTIMEOUT.
#define IDC_PAPER_WAIT_COUNTDOWN 2039
#define IDC_PAPER_WAIT_INSTRUCTION 2040
#define IDT_PAPER_WAIT_TICK 2041
