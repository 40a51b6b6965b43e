// The functions the module exports for its dialog templates: push functions, dialog handlers
// and the procedures of child windows, each forwarding to one driver operation. Every one is
// called with the driver first, removes its own arguments, and answers the operation's result,
// or the code the operation raised (the file loaders' show theirs and answer 0): nothing is
// thrown back into the dialog manager.

#include <windows.h>

#include <cstdint>
#include <new>

#include "core/code_of.h"
#include "core/driver_base.h"
#include "core/isis.h"
#include "core/scoped.h"
#include "core/tags/tag_base.h"
#include "core/scanner_choice.h"
#include "platform/callconv.h"
#include "ui/controls/control_fields.h"
#include "ui/dialogs/handler_fence.h"

namespace {

constexpr const char* USE_OLD_AFFECTS_TAG = "UseOldAffects";
constexpr const char* CONFIG_1_TAG = "Config_1";
// The network sheet has no "Default" button.
constexpr int32_t NETWORK_SHEET_FLAGS = 0x100;
constexpr uint32_t ALL_TAGS = 0;

// The tags of a gamma table and its entry count, and of a dither pattern and its two sizes.
namespace GammaTag {
constexpr uint16_t RedTable = 1384, GreenTable = 1385, BlueTable = 1386, MonoTable = 1387;
constexpr uint16_t RedCount = 1368, GreenCount = 1369, BlueCount = 1370, MonoCount = 1371;
}  // namespace GammaTag
namespace DitherTag {
constexpr uint16_t PatternA = 1352, PatternB = 1353;
constexpr uint16_t HeightA = 1304, HeightB = 1305;
constexpr uint16_t WidthA = 1336, WidthB = 1337;
}  // namespace DitherTag

// The loaders' push functions answer 0. What a loader raises, the dither dialog's Cancel among
// it, is shown here as the push control's window procedure shows its errors; the gamma dialog's
// Cancel is only answered, and so passes unseen.
template <class Load>
int32_t LoadShowingErrors(SDKDriverBaseC* driver, Load&& load) noexcept {
    const int32_t code = GuardedHandler(driver, [&](SDKDriverBaseC& d) {
        load(d);
        return 0;
    });
    if (code != 0 && driver) CodeOf([&] { ShowControlError(*driver, code); });
    return 0;
}

int32_t ReadGammaTable(SDKDriverBaseC* driver, HWND window, uint16_t table, uint16_t count) {
    return LoadShowingErrors(driver, [&](SDKDriverBaseC& d) {
        if (SDKTagBaseC* tableTag = d.FindTag(table)) d.LoadGammaTable(tableTag, d.FindTag(count), window);
    });
}

int32_t ReadDitherPattern(SDKDriverBaseC* driver, HWND window, uint16_t pattern, uint16_t height,
                          uint16_t width) {
    return LoadShowingErrors(driver, [&](SDKDriverBaseC& d) {
        if (SDKTagBaseC* patternTag = d.FindTag(pattern))
            d.LoadDitherPattern(patternTag, d.FindTag(height), d.FindTag(width), window);
    });
}

}  // namespace

extern "C" {

// Presets.
int32_t ISISAPI SDKProfileNewFunc(SDKDriverBaseC* driver, HWND window) {
    return GuardedHandler(driver, [&](SDKDriverBaseC& d) { return d.ProfileNew(window); });
}
int32_t ISISAPI SDKProfileDeleteFunc(SDKDriverBaseC* driver, HWND window) {
    return GuardedHandler(driver, [&](SDKDriverBaseC& d) { return d.ProfileDeleteConfirm(window); });
}
int32_t ISISAPI SDKProfileImportFunc(SDKDriverBaseC* driver, HWND window) {
    return GuardedHandler(driver, [&](SDKDriverBaseC& d) { return d.ProfileImportDialog(window); });
}
int32_t ISISAPI PROFILE_NEW_start(SDKDriverBaseC* driver, HWND window) {
    return GuardedHandler(driver, [&](SDKDriverBaseC& d) { return d.ProfileNewStart(window); });
}
int32_t ISISAPI PROFILE_NEW_exit(SDKDriverBaseC* driver, HWND window) {
    return GuardedHandler(driver, [&](SDKDriverBaseC& d) { return d.ProfileNewExit(window); });
}

// The gamma editor.
// The views' window functions, called by their "SDKOwnerDraw" windows with the view number.
int32_t ISISAPI HistogramControlProc(SDKDriverBaseC* driver, int32_t number, int32_t window, int32_t message,
                                     int32_t wParam, int32_t lParam) {
    return GuardedHandler(driver, [&](SDKDriverBaseC& d) {
        return d.HistogramControlProc(number, window, message, wParam, lParam);
    });
}
int32_t ISISAPI GammaListDblClkFunc(SDKDriverBaseC* driver, HWND window) {
    return GuardedHandler(driver, [&](SDKDriverBaseC& d) { return d.GammaListDblClk(window); });
}
int32_t ISISAPI GammaControlProc(SDKDriverBaseC* driver, int32_t number, int32_t window, int32_t message,
                                 int32_t wParam, int32_t lParam) {
    return GuardedHandler(driver, [&](SDKDriverBaseC& d) {
        return d.GammaControlProc(number, window, message, wParam, lParam);
    });
}
int32_t ISISAPI GammaLoadFunc(SDKDriverBaseC* driver, HWND window) {
    return GuardedHandler(driver, [&](SDKDriverBaseC& d) { return d.GammaLoad(window); });
}
int32_t ISISAPI GammaSaveFunc(SDKDriverBaseC* driver, HWND window) {
    return GuardedHandler(driver, [&](SDKDriverBaseC& d) { return d.GammaSave(window); });
}
int32_t ISISAPI GammaDeleteFunc(SDKDriverBaseC* driver, HWND window) {
    return GuardedHandler(driver, [&](SDKDriverBaseC& d) { return d.GammaDelete(window); });
}
int32_t ISISAPI GAMMA_LOAD_start(SDKDriverBaseC* driver, HWND window) {
    return GuardedHandler(driver, [&](SDKDriverBaseC& d) { return d.GammaLoadStart(window); });
}
int32_t ISISAPI SDKGammaResetFunc(SDKDriverBaseC* driver, HWND window) {
    return GuardedHandler(driver, [&](SDKDriverBaseC& d) { return d.GammaReset(window); });
}

// Colour picking on the dialog's preview.
int32_t ISISAPI StaticSelectColorBegin(SDKDriverBaseC* driver, HWND /*window*/) {
    return GuardedHandler(driver, [](SDKDriverBaseC& d) { return d.BeginSelectColor(); });
}

// The network set-up sheet, over the dialog of the button; the scanner list is made afresh
// after it, since the sheet may have added or removed scanners.
int32_t ISISAPI SDKNetworkDialogFunc(SDKDriverBaseC* driver, HWND window) {
    return GuardedHandler(driver, [&](SDKDriverBaseC& d) {
        const HWND parent = GetParent(window);
        d.NetworkSetupDialog(parent ? parent : window, NETWORK_SHEET_FLAGS);
        if (auto* scanners = dynamic_cast<SDKScannerChoiceC*>(d.FindTagByName(CONFIG_1_TAG)))
            scanners->ForgetDeviceList();
        d.UpdateControls(true);
        return 0;
    });
}

// Every setting back to its default, but UseOldAffects, which keeps its value.
int32_t ISISAPI SDKDefaultFunc(SDKDriverBaseC* driver, HWND /*window*/) {
    return GuardedHandler(driver, [](SDKDriverBaseC& d) {
        SDKTagBaseC* const kept = d.FindTagByName(USE_OLD_AFFECTS_TAG);
        if (kept) kept->PushValues();
        {
            ScopeExit restore([kept] {
                if (kept) kept->PopValues();
            });
            d.TagSetDefault(ALL_TAGS);
        }
        d.UpdateControls(true);
        return 0;
    });
}

// Gamma tables and dither patterns from files.
int32_t ISISAPI SDKGammaRedReadFunc(SDKDriverBaseC* driver, HWND window) {
    return ReadGammaTable(driver, window, GammaTag::RedTable, GammaTag::RedCount);
}
int32_t ISISAPI SDKGammaGreenReadFunc(SDKDriverBaseC* driver, HWND window) {
    return ReadGammaTable(driver, window, GammaTag::GreenTable, GammaTag::GreenCount);
}
int32_t ISISAPI SDKGammaBlueReadFunc(SDKDriverBaseC* driver, HWND window) {
    return ReadGammaTable(driver, window, GammaTag::BlueTable, GammaTag::BlueCount);
}
int32_t ISISAPI SDKGammaMonoReadFunc(SDKDriverBaseC* driver, HWND window) {
    return ReadGammaTable(driver, window, GammaTag::MonoTable, GammaTag::MonoCount);
}
int32_t ISISAPI SDKDitherAReadFunc(SDKDriverBaseC* driver, HWND window) {
    return ReadDitherPattern(driver, window, DitherTag::PatternA, DitherTag::HeightA, DitherTag::WidthA);
}
int32_t ISISAPI SDKDitherBReadFunc(SDKDriverBaseC* driver, HWND window) {
    return ReadDitherPattern(driver, window, DitherTag::PatternB, DitherTag::HeightB, DitherTag::WidthB);
}

}  // extern "C"
