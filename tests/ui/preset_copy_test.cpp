// The settings and extended dialogs of a driver whose template operation answers a sheet on a
// copy of the presets folder (the test driver while PRESET_SHEETS is 1), opened through PixMain
// as a host opens them. Presets saved and removed while the sheet is open are put back by Cancel
// and kept by OK; the copy exists exactly while the sheet is open. The old affects rule, off
// while the dialogs run, is on again once a modeless sheet has been applied.

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "dialog_test.h"
#include "preset_folders.h"
#include "testdriver/dialog_engine.h"

namespace {

using namespace dialogs;

constexpr const char* kCopyPrefix = "DEZIRAVIZ";
constexpr const char* kBefore = "Before";
constexpr const char* kMadeInSheet = "Made in the sheet";
constexpr DWORD HOST_LOOP_MS = 10000;

// The host's record of a modeless dialog, as the host lays it out.
struct HostRequest;
using HostRequestCall = int32_t(__stdcall*)(HostRequest*);
struct HostRequest {
    HWND window;
    int32_t closeOnOk;
    int32_t flags;
    HostRequestCall ok;
    HostRequestCall cancel;
};
static_assert(sizeof(HostRequest) == 20);
int32_t __stdcall AcceptOk(HostRequest*) { return 0; }
int32_t __stdcall AcceptCancel(HostRequest*) { return 0; }

std::string TempFolderPath() {
    char folder[MAX_PATH] = "";
    GetTempPathA(sizeof folder, folder);
    std::string path = folder;
    if (!path.empty() && path.back() == '\\') path.pop_back();
    return path;
}

class PresetCopyTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_EQ(driver.SetLong(test_tags::PRESET_SHEETS, 0, 1), 0);
        ASSERT_EQ(SaveAs(kBefore), 0);
        copiesBefore = Copies();
    }
    void TearDown() override { driver.SetLong(test_tags::PRESET_SHEETS, 0, 0); }

    // Saves the current settings as the Presets dialog's "Save As" does.
    int32_t SaveAs(const char* name) {
        driver.SetLong(test_tags::PRESETS_DIALOG, 0, 1);
        driver.SetAscii(test_tags::PROFILE_NEW_NAME, name);
        const int32_t result = driver.Send(PIX_DRV_PROFILE_SAVE, 0, 0);
        driver.SetLong(test_tags::PRESETS_DIALOG, 0, 0);
        return result;
    }
    // What a user does with the sheet's preset buttons: one preset saved, another removed.
    void ChangePresets() {
        EXPECT_EQ(SaveAs(kMadeInSheet), 0);
        EXPECT_EQ(driver.Send(PIX_DRV_PROFILE_DELETE, 0, ValueOf(kBefore)), 0);
    }
    bool Has(const char* preset) { return PathExists(presets.File(std::string(preset) + ".IDP")); }
    std::set<std::string> Copies() { return NamesIn(TempFolderPath(), kCopyPrefix); }

    // The extended dialog, from a host thread that runs the sheet's messages until it is gone;
    // `drive` acts on the sheet meanwhile. The message's answer.
    int32_t RunExtended(HostRequest& request, const std::function<void(HWND)>& drive) {
        int32_t answer = kReadFailed;
        {
            HostCall host([&] {
                answer = driver.Send(PIX_DRV_EXTENDED_DIALOG, 0, ValueOf(&request));
                const HWND window = request.window;
                for (const DWORD start = GetTickCount();
                     window && IsWindow(window) && GetTickCount() - start < HOST_LOOP_MS;) {
                    MsgWaitForMultipleObjects(0, nullptr, FALSE, POLL_MS, QS_ALLINPUT);
                    MSG message;
                    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
                }
            });
            if (const HWND sheet = WaitForWindow({TEST_PRESET_SHEET_CAPTION})) drive(sheet);
            EXPECT_TRUE(host.Wait(HOST_LOOP_MS + WAIT_MS));
        }
        return answer;
    }

    SavedPresetFolders presets;
    std::set<std::string> copiesBefore;
};

struct SheetCase {
    const char* name;
    int button;
    bool kept;  // the presets changed in the sheet
};
const SheetCase kSheetCases[] = {{"Cancel", IDCANCEL, false}, {"Ok", IDOK, true}};

TEST_F(PresetCopyTest, TheSettingsSheetPutsThePresetsBackOnCancelAndKeepsThemOnOk) {
    for (const SheetCase& c : kSheetCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SaveAs(kBefore), 0);
        driver.Send(PIX_DRV_PROFILE_DELETE, 0, ValueOf(kMadeInSheet));  // the last case's, if kept
        size_t copiesInside = 0;
        int32_t answer = kReadFailed;
        {
            HostCall host([&] { answer = driver.Send(PIX_DRV_SET_DIALOG, 0, 0); });
            const HWND sheet = WaitForWindow({TEST_PRESET_SHEET_CAPTION});
            ASSERT_NE(sheet, nullptr);
            copiesInside = Copies().size();
            ChangePresets();
            PostClick(sheet, c.button);
            ASSERT_TRUE(host.Wait());
        }
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(copiesInside, copiesBefore.size() + 1) << "the sheet works on a copy";
        EXPECT_EQ(Copies(), copiesBefore) << "and the copy is gone";
        EXPECT_EQ(Has(kMadeInSheet), c.kept);
        EXPECT_EQ(Has(kBefore), !c.kept);
    }
}

TEST_F(PresetCopyTest, TheExtendedSheetPutsThePresetsBackOnCancelAndKeepsThemOnOk) {
    for (const SheetCase& c : kSheetCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SaveAs(kBefore), 0);
        driver.Send(PIX_DRV_PROFILE_DELETE, 0, ValueOf(kMadeInSheet));  // the last case's, if kept
        ASSERT_EQ(driver.SetLong(test_tags::USE_OLD_AFFECTS, 0, 1), 0);
        HostRequest request{nullptr, 0, 0, AcceptOk, AcceptCancel};
        size_t copiesInside = 0, copiesAfterOk = 0;
        int32_t oldAffectsOpen = kReadFailed, oldAffectsAfterOk = kReadFailed;
        bool keptAfterOk = false;
        const int32_t answer = RunExtended(request, [&](HWND sheet) {
            oldAffectsOpen = Long(test_tags::USE_OLD_AFFECTS);
            copiesInside = Copies().size();
            ChangePresets();
            if (c.button == IDOK) {
                // OK applies and leaves the sheet open: the presets stay as they are now.
                Click(sheet, IDOK);
                copiesAfterOk = Copies().size();
                keptAfterOk = Has(kMadeInSheet) && !Has(kBefore);
                oldAffectsAfterOk = Long(test_tags::USE_OLD_AFFECTS);
            }
            Click(sheet, IDCANCEL);
        });
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(request.window, nullptr);
        EXPECT_EQ(copiesInside, copiesBefore.size() + 1);
        EXPECT_EQ(Copies(), copiesBefore);
        EXPECT_EQ(Has(kMadeInSheet), c.kept);
        EXPECT_EQ(Has(kBefore), !c.kept);
        EXPECT_EQ(oldAffectsOpen, 1) << "the rule is the host's again once the message has returned";
        if (c.button == IDOK) {
            EXPECT_EQ(copiesAfterOk, copiesBefore.size());
            EXPECT_TRUE(keptAfterOk);
            EXPECT_EQ(oldAffectsAfterOk, 1);
            EXPECT_EQ(Long(test_tags::USE_OLD_AFFECTS), 1) << "a Cancel after OK has nothing to put back";
        }
        EXPECT_EQ(ResultErrorNumber(driver.Send(PIX_TAG_RESTORE_VALUE, test_tags::USE_OLD_AFFECTS, 0)),
                  PIX_ERR_PARAM)
            << "nothing of the dialog's stays pushed";
        EXPECT_EQ(Long(test_tags::DIALOG_NESTING), 0);
    }
}

// Without a request the host gets no window: no sheet is shown, and the copy made for it goes.
TEST_F(PresetCopyTest, AnExtendedSheetThatIsNeverShownLeavesNoCopy) {
    EXPECT_EQ(driver.Send(PIX_DRV_EXTENDED_DIALOG, 0, 0), 0);
    EXPECT_EQ(Copies(), copiesBefore);
    EXPECT_TRUE(Has(kBefore));
    EXPECT_EQ(Long(test_tags::DIALOG_NESTING), 0);
    // A later sheet makes its own copy and puts back what it changed.
    size_t copiesInside = 0;
    {
        HostCall host([&] { driver.Send(PIX_DRV_SET_DIALOG, 0, 0); });
        const HWND sheet = WaitForWindow({TEST_PRESET_SHEET_CAPTION});
        ASSERT_NE(sheet, nullptr);
        copiesInside = Copies().size();
        ChangePresets();
        PostClick(sheet, IDCANCEL);
        ASSERT_TRUE(host.Wait());
    }
    EXPECT_EQ(copiesInside, copiesBefore.size() + 1);
    EXPECT_EQ(Copies(), copiesBefore);
    EXPECT_TRUE(Has(kBefore));
    EXPECT_FALSE(Has(kMadeInSheet));
}

}  // namespace
