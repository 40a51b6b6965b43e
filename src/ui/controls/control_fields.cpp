// Comma-separated control texts and the controls' error boxes.

#include "ui/controls/control_fields.h"

#include <cstdint>

#include "core/driver_base.h"
#include "core/errors.h"
#include "core/tags/tag_base.h"
#include "core/text.h"

namespace {

constexpr uint32_t UPPER_HALF = 0xFFFF0000u;
constexpr int HALF_BITS = 16;

}  // namespace

std::vector<std::string> SplitControlFields(std::string_view head) {
    std::vector<std::string> fields;
    for (;;) {
        const size_t comma = head.find(',');
        fields.emplace_back(head.substr(0, comma));
        if (comma == std::string_view::npos) return fields;
        head.remove_prefix(comma + 1);
    }
}

const std::string& ControlField(const std::vector<std::string>& fields, size_t index) {
    static const std::string none;
    return index < fields.size() ? fields[index] : none;
}

void ShowControlError(SDKDriverBaseC& driver, IsisError code) {
    const auto bits = static_cast<uint32_t>(code);
    if ((bits & UPPER_HALF) == UPPER_HALF) {
        code = static_cast<IsisError>((bits << HALF_BITS) | driver.HostErrorWord());
    }
    ShowScannerError(&driver, code);
}

std::string TagIdText(SDKTagBaseC& tag) {
    if (tag.GetID() != 0) return "Tag#" + std::to_string(tag.GetID());
    return std::string("tag[") + tag.GetName() + "]";
}

namespace {

constexpr DWORD BUTTON_STYLE_OF_CONTROL = WS_VISIBLE | WS_GROUP | WS_TABSTOP;
constexpr const char* DOCKED_PANEL_CLASS = "SDKDialogPanel";
constexpr size_t CLASS_NAME_SIZE = 64;

}  // namespace

HWND CreateInnerButton(HWND control, const CREATESTRUCTA& create, DWORD extraStyle) {
    const DWORD style = (static_cast<DWORD>(create.style) & BUTTON_STYLE_OF_CONTROL) | WS_CHILD | extraStyle;
    return CreateWindowExA(0, "BUTTON", "", style, 0, 0, create.cx, create.cy, control, create.hMenu,
                           create.hInstance, nullptr);
}

bool IsOnDockedPanel(HWND control) {
    char name[CLASS_NAME_SIZE] = "";
    GetClassNameA(GetParent(control), name, sizeof name);
    return lstrcmpiA(name, DOCKED_PANEL_CLASS) == 0;
}

namespace {

// The decorated form "_<name>@8" of a longer name would not fit the 128 characters an export
// name of ours is held in.
constexpr size_t DECORATED_NAME_LIMIT = 124;

bool IsTabStop(HWND window) {
    return IsWindowVisible(window) && IsWindowEnabled(window) &&
           (GetWindowLongA(window, GWL_STYLE) & WS_TABSTOP);
}

}  // namespace

int32_t FocusNextTabStop(HWND control, HWND inner) {
    const HWND focus = GetFocus();
    if (!focus || (focus != control && focus != inner)) return 0;
    for (HWND next = GetWindow(control, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT)) {
        if (!IsTabStop(next)) continue;
        SetFocus(next);
        return 0;
    }
    for (HWND before = GetWindow(control, GW_HWNDPREV); before; before = GetWindow(before, GW_HWNDPREV)) {
        if (!IsTabStop(before)) continue;
        SetFocus(before);
        return 0;
    }
    return PIX_ERR_UNKNOWN;
}

PushFunction FindPushFunction(const std::string& name) {
    if (name.empty()) return nullptr;
    const auto module = static_cast<HMODULE>(GetModuleInstance());
    FARPROC entry = GetProcAddress(module, name.c_str());
    if (!entry && name.size() <= DECORATED_NAME_LIMIT)
        entry = GetProcAddress(module, ("_" + name + "@8").c_str());
    return entry ? reinterpret_cast<PushFunction>(reinterpret_cast<void*>(entry)) : nullptr;
}
