// The icon control.

#include "ui/controls/icon.h"

#include <memory>

#include "core/choices/choice.h"
#include "core/driver_base.h"
#include "core/tags/tag_base.h"

namespace {

// The longest choice text a step compares and writes.
constexpr size_t CHOICE_TEXT_LIMIT = 63;

// The bitmap name of a value text: capitals, no blanks, bounded.
std::string BitmapName(const std::string& prefix, const std::string& valueText) {
    std::string name;
    for (const char c : prefix + valueText) {
        if (c == ' ') continue;
        name += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (name.size() == ICON_BITMAP_NAME_LIMIT) break;
    }
    return name;
}

}  // namespace

void SDKIconC::CreateInner(const CREATESTRUCTA& create) {
    if (create.dwExStyle & ICON_TRANSPARENT_STYLE) {
        m_transparent = true;
        SetWindowLongPtrA(
            m_window, GWL_EXSTYLE,
            GetWindowLongPtrA(m_window, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(ICON_TRANSPARENT_STYLE));
    }
    DWORD style = SS_BITMAP | SS_NOTIFY | SS_REALSIZEIMAGE | WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    // The template's SS_CENTERIMAGE asks for the picture at the corner instead.
    if (!(create.style & SS_CENTERIMAGE)) style |= SS_CENTERIMAGE;
    m_inner = CreateWindowExA(0, "STATIC", "", style, 0, 0, create.cx, create.cy, m_window, create.hMenu,
                              create.hInstance, nullptr);
}

LRESULT SDKIconC::OnCreate(const CREATESTRUCTA& create) {
    const LRESULT result = SDKCustCtrlC::OnCreate(create);
    Refresh();
    return result;
}

LRESULT SDKIconC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            ToggleFocusFrame();
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_SPACE && m_tag) Apply();
            return 0;
        case WM_DESTROY:
            // The inner window still lives: take the picture back from it before both go.
            ShowBitmap({});
            break;
        case WM_COMMAND:
            if (!m_tag) return -1;
            if (HIWORD(wParam) == STN_CLICKED || HIWORD(wParam) == STN_DBLCLK) {
                Apply();
                return 0;
            }
            break;
        default:
            break;
    }
    return SDKCustCtrlC::OnMessage(message, wParam, lParam);
}

void StepToNextChoice(SDKTagBaseC& tag, SDKDriverBaseC& driver, int32_t mask) {
    const std::string current = tag.GetValueText(0, mask).substr(0, CHOICE_TEXT_LIMIT);
    const std::unique_ptr<SDKChoiceBaseC> choice = tag.GetChoice();
    const int32_t count = choice ? choice->GetCount() : 0;
    for (int32_t i = 0; i < count; ++i) {
        if (tag.GetChoiceText(i, mask).substr(0, CHOICE_TEXT_LIMIT) != current) continue;
        tag.SetValueText(tag.GetChoiceText((i + 1) % count, mask).substr(0, CHOICE_TEXT_LIMIT).c_str(), mask);
        driver.UpdateControls(false);
        return;
    }
}

void SDKIconC::Apply() { StepToNextChoice(*m_tag, m_driver, static_cast<int32_t>(m_text.mask)); }

HBITMAP SDKIconC::LoadBitmapNamed(const std::string& name) const {
    const UINT flags = LR_LOADMAP3DCOLORS | (m_transparent ? LR_LOADTRANSPARENT : 0);
    for (const SDKDriverBaseC::ResourceModule& module : m_driver.ResourceModules()) {
        const std::string resource = module.prefix + name;
        if (HANDLE image = LoadImageA(module.module, resource.c_str(), IMAGE_BITMAP, 0, 0, flags))
            return static_cast<HBITMAP>(image);
    }
    return nullptr;
}

void SDKIconC::ShowBitmap(const std::string& name) {
    OwnedBitmap bitmap(name.empty() ? nullptr : LoadBitmapNamed(name));
    const auto previous = reinterpret_cast<HGDIOBJ>(
        SendMessageA(m_inner, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap.get())));
    // The static gives back the bitmap it showed: ours, or a copy it made of it.
    if (previous && previous != m_bitmap.get()) DeleteObject(previous);
    m_bitmap = std::move(bitmap);
    m_bitmapName = name;
}

void SDKIconC::Update() {
    if (!m_tag) return;
    m_tag->OnControlUpdate(GetParent(m_window));
    if (!m_tag->IsAvailable()) {
        EnableBoth(false);
        ShowBoth(false);
        return;
    }
    ShowBoth(true);
    const std::string name =
        BitmapName(m_text.value.value_or(""), m_tag->GetValueText(0, static_cast<int32_t>(m_text.mask)));
    if (name != m_bitmapName) ShowBitmap(name);
    EnableBoth(m_tag->IsEnabled() && !m_driver.IsSnapshotActive() && !m_tag->IsDisabled());
}
