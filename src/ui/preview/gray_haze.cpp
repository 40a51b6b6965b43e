// The preview's gray haze.

#include "ui/preview/gray_haze.h"

#include <algorithm>
#include <string>

#include "core/log/log.h"

namespace {

// Veils a rectangle of a paint context by blending a gray off-screen bitmap over it with one
// constant alpha. The inner veil covers just its clip. The outer veil covers the whole source and
// then copies the clip's saved pixels back, so MakeClipWindow has to run before its Do, while the
// clip is still unveiled. Where the blending entry could not be loaded, both Do methods report
// success and draw nothing. The paint context and the settings are borrowed and must outlive the
// object.
constexpr COLORREF HAZE_COLOR = RGB(0xC0, 0xC0, 0xC0);
// The top of SourceConstantAlpha's one-byte range; a larger sum would lose its high bits in
// Blend's cast.
constexpr int32_t OPAQUE_ALPHA = 255;
constexpr const char* BLEND_LIBRARY = "msimg32.dll";
constexpr const char* BLEND_ENTRY = "AlphaBlend";

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }
// An inverted rectangle counts as empty too, so no negative width or height gets past CheckNeeds.
bool IsEmptyRect(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// The blending library of the system folder, never one that lies beside the host.
OwnedLibrary LoadBlendLibrary() {
    char folder[MAX_PATH] = "";
    const UINT length = GetSystemDirectoryA(folder, sizeof folder);
    // Zero means failure; a value of the buffer's size or more is the room needed, with no usable
    // path in the buffer.
    if (length == 0 || length >= sizeof folder) return nullptr;
    const std::string path = std::string(folder) + "\\" + BLEND_LIBRARY;
    return OwnedLibrary(LoadLibraryA(path.c_str()));
}

}  // namespace

GrayHaze::GrayHaze(HDC paint, const RECT& source, const RECT& clip, const HazeSettings& settings)
    : m_source(source), m_clip(clip), m_paint(paint), m_settings(settings), m_library(LoadBlendLibrary()) {
    SDKPrint(" + Dorr: Default constructor to GrayHaze");
    if (m_library)
        m_alphaBlend = reinterpret_cast<AlphaBlendProc>(
            reinterpret_cast<void*>(GetProcAddress(m_library.get(), BLEND_ENTRY)));
}

GrayHaze::~GrayHaze() { SDKPrint(" + Dorr: Destructor to GrayHaze"); }

bool GrayHaze::CheckNeeds() const {
    SDKPrint(" + Dorr: CheckNeeds");
    if (!m_settings.hazeOn || !m_alphaBlend) return true;
    if (IsEmptyRect(m_source) || IsEmptyRect(m_clip)) return true;
    // Equal rectangles leave nothing outside the clip to tell apart from it.
    return EqualRect(&m_source, &m_clip) != 0;
}

bool GrayHaze::MakeClipWindow() {
    SDKPrint(" + Dorr: MakeClipWindow");
    return CreateClipDC() && CreateClip();
}

bool GrayHaze::CreateClipDC() {
    SDKPrint(" + Dorr: CreateClipDC");
    m_clipDc.reset(CreateCompatibleDC(m_paint));
    return m_clipDc != nullptr;
}

bool GrayHaze::CreateClip() {
    SDKPrint(" + Dorr: CreateClip");
    // Made from the paint context, not from m_clipDc: a fresh memory context holds a monochrome
    // bitmap, and one compatible with it would lose the colours.
    m_clipBitmap.reset(CreateCompatibleBitmap(m_paint, Width(m_clip), Height(m_clip)));
    if (!m_clipBitmap) return false;
    m_clipSelection.emplace(m_clipDc.get(), m_clipBitmap.get());
    return BitBlt(m_clipDc.get(), 0, 0, Width(m_clip), Height(m_clip), m_paint, m_clip.left, m_clip.top,
                  SRCCOPY) != 0;
}

bool GrayHaze::CreateGrayHazeDC() {
    SDKPrint(" + Dorr: CreateGrayHazeDC");
    m_hazeDc.reset(CreateCompatibleDC(m_paint));
    return m_hazeDc != nullptr;
}

bool GrayHaze::FillHaze(LONG width, LONG height) {
    SDKPrint(" + Dorr: CreateGrayHaze");
    m_hazeBitmap.reset(CreateCompatibleBitmap(m_paint, width, height));
    if (!m_hazeBitmap) return false;
    m_hazeSelection.emplace(m_hazeDc.get(), m_hazeBitmap.get());
    const OwnedGdiObject brush(CreateSolidBrush(HAZE_COLOR));
    if (!brush) return false;
    // Declared after the brush, so it is destroyed first and the brush is out of the context
    // before it is deleted.
    const SelectedObject selected(m_hazeDc.get(), brush.get());
    return PatBlt(m_hazeDc.get(), 0, 0, width, height, PATCOPY) != 0;
}

// Alpha must lie in 0 to 255. Source and target have the same size, so nothing is stretched. With
// alpha 51, a fifth, a white channel of 255 becomes about 0.2 * 192 + 0.8 * 255 = 242.
bool GrayHaze::Blend(const RECT& target, int32_t alpha) const {
    BLENDFUNCTION blend{};
    blend.BlendOp = AC_SRC_OVER;
    blend.SourceConstantAlpha = static_cast<BYTE>(alpha);
    return m_alphaBlend(m_paint, target.left, target.top, Width(target), Height(target), m_hazeDc.get(), 0, 0,
                        Width(target), Height(target), blend) != 0;
}

bool GrayHaze::ApplyClip() const {
    SDKPrint(" + Dorr: ApplyClip");
    // Without a kept copy there is nothing to put back, and the outer Do reports failure.
    if (!m_clipDc || !m_clipBitmap) return false;
    return BitBlt(m_paint, m_clip.left, m_clip.top, Width(m_clip), Height(m_clip), m_clipDc.get(), 0, 0,
                  SRCCOPY) != 0;
}

// Inner haze ------------------------------------------------------------------------------------

InGrayHaze::InGrayHaze(HDC paint, const RECT& source, const RECT& clip, const HazeSettings& settings,
                       int32_t index)
    : GrayHaze(paint, source, clip, settings), m_index(index) {
    SDKPrint(" + Dorr: Constructor to InGrayHaze");
}

InGrayHaze::~InGrayHaze() { SDKPrint(" + Dorr: Destructor to InGrayHaze"); }

bool InGrayHaze::Do() {
    SDKPrint(" + Dorr: Do");
    if (CheckNeeds()) return true;
    if (!CreateGrayHazeDC() || !CreateGrayHaze() || !ApplyGrayHaze()) return false;
    // Another Do on the same object blends one step more strongly.
    ++m_index;
    return true;
}

bool InGrayHaze::CreateGrayHaze() { return FillHaze(Width(m_clip), Height(m_clip)); }

bool InGrayHaze::ApplyGrayHaze() {
    SDKPrint(" + Dorr: ApplyGrayHaze( blend value in clip = %d, step = %d )", m_settings.innerBaseAlpha,
             m_settings.innerAlphaStep);
    if (!m_settings.innerHazeOn) return true;
    // With base 60 and step 30, index 0 gives 60, index 2 gives 120, and index 7 would give 270
    // and is held at 255.
    const int32_t alpha =
        std::min(m_index * m_settings.innerAlphaStep + m_settings.innerBaseAlpha, OPAQUE_ALPHA);
    return Blend(m_clip, alpha);
}

// Outer haze ------------------------------------------------------------------------------------

OutGrayHaze::OutGrayHaze(HDC paint, const RECT& source, const RECT& clip, const HazeSettings& settings)
    : GrayHaze(paint, source, clip, settings) {
    SDKPrint(" + Dorr: Constructor to OutGrayHaze");
}

OutGrayHaze::~OutGrayHaze() { SDKPrint(" + Dorr: Destructor to OutGrayHaze"); }

bool OutGrayHaze::Do() {
    SDKPrint(" + Dorr: Do");
    if (!HasAlphaBlend()) return true;
    // The order matters: the veil also covers the clip, and ApplyClip then restores it. The first
    // failure ends the chain.
    return CreateGrayHazeDC() && CreateGrayHaze() && ApplyGrayHaze() && ApplyClip();
}

bool OutGrayHaze::CreateGrayHaze() { return FillHaze(Width(m_source), Height(m_source)); }

bool OutGrayHaze::ApplyGrayHaze() {
    SDKPrint(" + Dorr: ApplyGrayHaze ( blend value on preview = %d )", m_settings.outerAlpha);
    return Blend({0, 0, Width(m_source), Height(m_source)}, m_settings.outerAlpha);
}
