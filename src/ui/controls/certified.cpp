// The certification logo control.

#include "ui/controls/certified.h"

#include "core/text.h"
#include "platform/window_dc.h"
#include "resources/certified_logo.h"
#include "ui/controls/module_certificate.h"

namespace {

constexpr DWORD INNER_STYLE_BITS = WS_CHILD | WS_VISIBLE | WS_GROUP;
constexpr int LOGO_FRAME_IDS[CERTIFIED_LOGO_FRAMES] = {IDB_CERTIFIED_LOGO_1, IDB_CERTIFIED_LOGO_2,
                                                       IDB_CERTIFIED_LOGO_3, IDB_CERTIFIED_LOGO_4};

// A bitmap resource of the module: its header, colour table and rows; null when absent.
AnimationFrame ModuleBitmap(int id) {
    const auto module = static_cast<HMODULE>(GetModuleInstance());
    const HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(id), RT_BITMAP);
    const HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    return loaded ? static_cast<AnimationFrame>(LockResource(loaded)) : nullptr;
}

}  // namespace

void SDKCertifiedC::CreateInner(const CREATESTRUCTA& create) {
    m_certified = CheckModuleCertificate(GetModuleFilePath()).IsCertified();
    if (m_certified) {
        m_inner = CreateAnimationWindow(m_window, create);
    } else {
        CreateNotice(create);
    }
}

// The notice sits in a group box whose top line runs along the control's top edge, indented
// by a character and a half on each side and below the line by half a text line.
void SDKCertifiedC::CreateNotice(const CREATESTRUCTA& create) {
    TEXTMETRICA metrics{};
    {
        const WindowDc dc(m_window);
        if (dc.get()) GetTextMetricsA(dc.get(), &metrics);
    }
    const int height = metrics.tmHeight;
    const int width = metrics.tmAveCharWidth;
    const int halfLine = height * 4 / 8;
    CreateWindowExA(0, "BUTTON", "", BS_GROUPBOX | WS_CHILD | WS_VISIBLE | WS_GROUP, 0, -halfLine, create.cx,
                    create.cy, m_window, create.hMenu, create.hInstance, nullptr);
    m_inner = CreateWindowExA(0, "STATIC", NOT_CERTIFIED_NOTICE,
                              static_cast<DWORD>(create.style) & INNER_STYLE_BITS, width * 6 / 4,
                              height - halfLine, create.cx - width * 12 / 4, create.cy - halfLine - height,
                              m_window, create.hMenu, create.hInstance, nullptr);
}

LRESULT SDKCertifiedC::OnCreate(const CREATESTRUCTA& create) {
    const LRESULT result = SDKCustCtrlC::OnCreate(create);
    if (m_certified) {
        for (size_t i = 0; i < m_frames.size(); ++i) m_frames[i] = ModuleBitmap(LOGO_FRAME_IDS[i]);
        SendMessageA(m_inner, ANIMATION_SET_FRAMES, m_frames.size(),
                     reinterpret_cast<LPARAM>(m_frames.data()));
    }
    return result;
}
