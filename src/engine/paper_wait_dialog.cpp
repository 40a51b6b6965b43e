// The paper-wait dialog. It counts the job's transport time-out down once a second; with the
// feeder it closes with answer 1 as soon as the sensor sees paper, and the button gives up the
// wait; on the flatbed the button is "Continue", which goes on only while Escape is held (any
// other press ends the wait).
//
// Threads: the scan thread runs it modally; the device scan thread reads the answer only after
// the scan thread hands it over.

#include "engine/paper_wait_dialog.h"

#include <cstdio>
#include <string>

#include "engine/kelui_loc.h"
#include "engine/model_globals.h"
#include "engine/scanner_device.h"
#include "resources/transport_timeout_dialog.h"
#include "settings/tags/paper_source.h"

namespace {

constexpr const char* PAPER_WAIT_TEMPLATE = "TRANSPORTTIMEOUT";
constexpr UINT TICK_MS = 1000;
constexpr uint8_t ANSWER_MORE_PAPER = 1;
constexpr uint16_t KEY_DOWN_NOW = 0x8000;

// What one dialog needs between its messages; lives on the stack of ShowPaperWaitDialog.
struct PaperWait {
    int32_t secondsLeft = 0;
    bool flatbed = false;
};

void ShowCountdown(HWND dialog, int32_t seconds) {
    static const std::string remaining = KeluiText("TIMEREMAIN", "Time remaining:");
    const std::string unit = seconds <= 1 ? KeluiText("SECOND", "second") : KeluiText("SECONDS", "seconds");
    char text[600];  // two texts of kelui.loc and the number
    snprintf(text, sizeof text, "%s %d %s", remaining.c_str(), static_cast<int>(seconds), unit.c_str());
    SetDlgItemTextA(dialog, IDC_PAPER_WAIT_COUNTDOWN, text);
}

void Initialise(HWND dialog, PaperWait& wait) {
    SetWindowTextA(dialog, KeluiText("PAPERDETECTION", "Paper detection").c_str());
    SetDlgItemTextA(dialog, IDCANCEL,
                    wait.flatbed ? KeluiText("CONTINUE", "Continue").c_str()
                                 : KeluiText("CANCELBUTTON", "Cancel").c_str());
    SetDlgItemTextA(dialog, IDC_PAPER_WAIT_INSTRUCTION,
                    wait.flatbed ? KeluiText("PAPERONFLATBED", "Place paper on the scanner.").c_str()
                                 : KeluiText("PAPERONADF", "Insert paper to the auto document feeder.").c_str());
    ShowCountdown(dialog, wait.secondsLeft);
    SetTimer(dialog, IDT_PAPER_WAIT_TICK, TICK_MS, nullptr);
}

void Close(HWND dialog) {
    KillTimer(dialog, IDT_PAPER_WAIT_TICK);
    EndDialog(dialog, 0);
}

void Tick(HWND dialog, PaperWait& wait) {
    --wait.secondsLeft;
    ShowCountdown(dialog, wait.secondsLeft);
    uint8_t& answer = ModelGlobals().paperWaitAnswer;
    if (!wait.flatbed && Device().GetSensorStatus()) answer = ANSWER_MORE_PAPER;
    if (wait.secondsLeft <= 0 || answer != 0) Close(dialog);
}

INT_PTR CALLBACK TransportTimeoutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* wait = reinterpret_cast<PaperWait*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            SetWindowLongPtrA(dialog, DWLP_USER, lParam);
            Initialise(dialog, *reinterpret_cast<PaperWait*>(lParam));
            return TRUE;
        case WM_TIMER:
            if (wParam == IDT_PAPER_WAIT_TICK && wait) Tick(dialog, *wait);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDCANCEL) {
                if (wait && wait->flatbed && (static_cast<uint16_t>(GetAsyncKeyState(VK_ESCAPE)) & KEY_DOWN_NOW)) {
                    ModelGlobals().paperWaitAnswer = ANSWER_MORE_PAPER;
                }
                Close(dialog);
                return TRUE;
            }
            return FALSE;
        case WM_CLOSE:
            Close(dialog);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

void ShowPaperWaitDialog(HINSTANCE module, const ScanJobSettings& job) {
    PaperWait wait;
    wait.secondsLeft = job.TransportTimeout;
    wait.flatbed = IsFlatbedSource(job.PaperSource);
    DialogBoxParamA(module, PAPER_WAIT_TEMPLATE, nullptr, TransportTimeoutDlgProc, reinterpret_cast<LPARAM>(&wait));
}
