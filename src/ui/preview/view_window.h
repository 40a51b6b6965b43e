#pragma once
// The windows of the preview's own classes (the image window, the zoom view and the rulers):
// each belongs to an object that its creator hands over with the creation parameters and that
// the window keeps in its user data for its life. Their messages run behind one fence: a code
// that a message's work raises is shown with the driver's error box, and nothing is thrown
// back into the system.
//
// Threads: the host's dialog thread.

#include <windows.h>

#include <optional>

#include "core/code_of.h"
#include "core/driver_base.h"
#include "core/errors.h"

// The object of a window of ours; null before WM_CREATE bound it and after it was let go.
template <class T>
T* ViewObject(HWND window) {
    return reinterpret_cast<T*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// At WM_CREATE: keeps the object the creator handed over in the window; null when none was.
template <class T>
T* BindViewObject(HWND window, LPARAM createParams) {
    auto* object = static_cast<T*>(reinterpret_cast<const CREATESTRUCTA*>(createParams)->lpCreateParams);
    if (object) SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    return object;
}

// Runs a message's work: its answer, or nothing after a failure, which the user has been shown.
template <class Work>
std::optional<LRESULT> ShownOnFailure(SDKDriverBaseC& driver, Work&& work) noexcept {
    LRESULT answer = 0;
    const int32_t code = CodeOf([&] { answer = work(); });
    if (code == 0) return answer;
    CodeOf([&] { ShowScannerError(&driver, code); });
    return std::nullopt;
}
