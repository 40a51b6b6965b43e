// The preview's inner window classes.

#include "ui/preview/preview_classes.h"

#include <windows.h>

#include "core/text.h"
#include "ui/preview/preview_image.h"
#include "ui/preview/ruler.h"
#include "ui/preview/zoom_view.h"

namespace {

// The system-colour brush value of the image windows (COLOR_INACTIVEBORDER + 1); their painting
// covers it with the page, or with COLOR_APPWORKSPACE when there is none.
constexpr int IMAGE_BACKGROUND = COLOR_INACTIVEBORDER + 1;

struct InnerClass {
    const char* name;
    WNDPROC procedure;
    bool stockBrush;  // LTGRAY_BRUSH, else IMAGE_BACKGROUND
};

// Unregistered in the reverse order: ruler, then the image windows.
constexpr InnerClass kInnerClasses[] = {
    {"SDKPrevImg", SDKPrevImgC::WindowProc, false},
    {"SDKUpdateImg", SDKUpdateImgC::WindowProc, false},
    {"SDKRuler", SDKRulerC::WindowProc, true},
};

bool g_registered[std::size(kInnerClasses)] = {};

}  // namespace

bool RegisterPreviewWindowClasses() {
    bool any = false;
    for (size_t i = 0; i < std::size(kInnerClasses); ++i) {
        WNDCLASSA windowClass{};
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = kInnerClasses[i].procedure;
        windowClass.hInstance = static_cast<HINSTANCE>(GetModuleInstance());
        windowClass.hbrBackground = kInnerClasses[i].stockBrush
                                        ? static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH))
                                        : reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(IMAGE_BACKGROUND));
        windowClass.lpszClassName = kInnerClasses[i].name;
        g_registered[i] = RegisterClassA(&windowClass) != 0;
        any = any || g_registered[i];
    }
    return any;
}

void UnregisterPreviewWindowClasses() {
    const auto instance = static_cast<HINSTANCE>(GetModuleInstance());
    for (size_t i = std::size(kInnerClasses); i-- > 0;) {
        if (g_registered[i]) UnregisterClassA(kInnerClasses[i].name, instance);
        g_registered[i] = false;
    }
}
