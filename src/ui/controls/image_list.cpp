// The image-list button.

#include "ui/controls/image_list.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/choices/choice.h"
#include "core/driver_base.h"
#include "core/isis.h"
#include "core/tags/tag_base.h"
#include "core/text.h"
#include "platform/window_dc.h"
#include "ui/controls/icon.h"

namespace {

constexpr const char* MASK_PROPERTY = "mask";
constexpr const char* SHRINK_PROPERTY = "shrink";
constexpr const char* CENTER_PROPERTY = "center";
constexpr const char* SHRINK_FACTOR_PROPERTY = "shrinkfactor";
constexpr const char* CLEAR_PROPERTY = "clear";
constexpr const char* kCenterValues[] = {"both", "horizontal", "vertical"};
constexpr char PROPERTY_OFF = '0';

constexpr DWORD BUTTON_STYLE = WS_CHILD | WS_VISIBLE | BS_NOTIFY | BS_OWNERDRAW;
constexpr WPARAM NOTIFY_CLICKED = BN_CLICKED;
constexpr WPARAM NOTIFY_PAINT = 1;  // the old owner-draw button's second click code
constexpr int32_t FULL_SIZE_PERCENT = 100;
constexpr int IMAGE_GROWTH = 4;
constexpr UINT PICTURE_LOAD_FLAGS = LR_CREATEDIBSECTION | LR_VGACOLOR;
constexpr size_t VALUE_TEXT_LIMIT = 63;

// Bits per pixel of a picture, and the image list's colour depth for it.
constexpr struct {
    WORD bits;
    UINT flag;
} kColourDepths[] = {{16, ILC_COLOR16}, {24, ILC_COLOR24}, {32, ILC_COLOR32}};

// Pixels as the reduction reads and writes them: 24-bit blue, green, red, rows top to bottom.
constexpr WORD PIXEL_BITS = 24;
constexpr int PIXEL_BYTES = 3;
int RowStride(int width) { return (width * PIXEL_BYTES + 3) & ~3; }
BITMAPINFO TopDownInfo(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = PIXEL_BITS;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

bool IsOn(const std::optional<std::string>& value) {
    return value && !value->empty() && value->front() != PROPERTY_OFF;
}

// The part [from, to) of the cell [cell, cell + 1).
double Overlap(double from, double to, int cell) {
    return std::max(0.0, std::min(to, cell + 1.0) - std::max(from, static_cast<double>(cell)));
}

BITMAP DescriptionOf(HBITMAP bitmap) {
    BITMAP description{};
    GetObjectA(bitmap, sizeof description, &description);
    return description;
}

COLORREF TopLeftColour(HBITMAP bitmap) {
    const OwnedDc dc(CreateCompatibleDC(nullptr));
    if (!dc) return CLR_NONE;
    const SelectedObject selected(dc.get(), bitmap);
    return GetPixel(dc.get(), 0, 0);
}

}  // namespace

HBITMAP ReduceBitmap(HBITMAP source, int width, int height) {
    const BITMAP description = DescriptionOf(source);
    const int sw = description.bmWidth, sh = description.bmHeight;
    if (sw <= 0 || sh <= 0 || width <= 0 || height <= 0 || width > sw || height > sh) return nullptr;
    std::vector<BYTE> pixels(static_cast<size_t>(RowStride(sw)) * sh);
    BITMAPINFO sourceInfo = TopDownInfo(sw, sh);
    {
        const WindowDc screen(nullptr);
        if (GetDIBits(screen.get(), source, 0, sh, pixels.data(), &sourceInfo, DIB_RGB_COLORS) != sh)
            return nullptr;
    }
    // One source pixel covers scaleX by scaleY of a destination pixel, so it touches at most two
    // destination pixels in each direction.
    const double scaleX = static_cast<double>(width) / sw, scaleY = static_cast<double>(height) / sh;
    std::vector<float> sums(static_cast<size_t>(width) * height * PIXEL_BYTES, 0.0f);
    const double sourceArea = scaleX * scaleY;
    for (int sy = 0; sy < sh; ++sy) {
        const double top = sy * scaleY, bottom = (sy + 1) * scaleY;
        const BYTE* row = pixels.data() + static_cast<size_t>(RowStride(sw)) * sy;
        for (int sx = 0; sx < sw; ++sx) {
            const double left = sx * scaleX, right = (sx + 1) * scaleX;
            for (int dy = static_cast<int>(top); dy <= std::min(height - 1, static_cast<int>(bottom)); ++dy) {
                const double across = Overlap(top, bottom, dy);
                if (across <= 0) continue;
                for (int dx = static_cast<int>(left); dx <= std::min(width - 1, static_cast<int>(right));
                     ++dx) {
                    const double weight = Overlap(left, right, dx) * across / sourceArea;
                    if (weight <= 0) continue;
                    float* sum = &sums[(static_cast<size_t>(dy) * width + dx) * PIXEL_BYTES];
                    for (int channel = 0; channel < PIXEL_BYTES; ++channel)
                        sum[channel] += static_cast<float>(row[sx * PIXEL_BYTES + channel] * weight);
                }
            }
        }
    }
    const double toAverage = static_cast<double>(width) * height / (static_cast<double>(sw) * sh);
    std::vector<BYTE> reduced(static_cast<size_t>(RowStride(width)) * height);
    for (int dy = 0; dy < height; ++dy) {
        for (int dx = 0; dx < width; ++dx) {
            for (int channel = 0; channel < PIXEL_BYTES; ++channel) {
                const double value =
                    sums[(static_cast<size_t>(dy) * width + dx) * PIXEL_BYTES + channel] * toAverage + 0.5;
                reduced[static_cast<size_t>(RowStride(width)) * dy + dx * PIXEL_BYTES + channel] =
                    static_cast<BYTE>(std::min(255.0, value));
            }
        }
    }
    sums.clear();
    sums.shrink_to_fit();
    const WindowDc screen(nullptr);
    OwnedBitmap result(CreateCompatibleBitmap(screen.get(), width, height));
    if (!result) return nullptr;
    const BITMAPINFO info = TopDownInfo(width, height);
    if (SetDIBits(screen.get(), result.get(), 0, height, reduced.data(), &info, DIB_RGB_COLORS) != height)
        return nullptr;
    return result.release();
}

SDKImageListC::~SDKImageListC() {
    if (m_images) m_library.Destroy(m_images);
}

bool SDKImageListC::ParseProperties(std::string_view windowText) {
    const bool any = SDKCustCtrlC::ParseProperties(windowText);
    if (IsOn(GetProperty(MASK_PROPERTY))) m_flags |= ImageListFlag::Mask;
    // "shrinkfactor" begins with "shrink", and a property is found by the beginning of its
    // name: the shrink switch is the one named exactly so.
    for (const ControlProperty& property : m_properties.properties) {
        if (EqualsIgnoringCase(property.name, SHRINK_PROPERTY) && IsOn(property.value))
            m_flags |= ImageListFlag::Shrink;
    }
    if (const auto center = GetProperty(CENTER_PROPERTY)) {
        for (const char* value : kCenterValues) {
            if (StartsWithIgnoringCase(*center, value))
                m_flags |= ImageListFlag::CenterHorizontally | ImageListFlag::CenterVertically;
        }
    }
    if (const auto factor = GetProperty(SHRINK_FACTOR_PROPERTY))
        m_shrinkFactor = static_cast<int32_t>(std::strtol(factor->c_str(), nullptr, 10));
    if ((m_flags & ImageListFlag::Mask) && IsOn(GetProperty(CLEAR_PROPERTY))) m_flags |= ImageListFlag::Clear;
    return any;
}

void SDKImageListC::CreateInner(const CREATESTRUCTA& create) {
    m_inner = CreateWindowExA(0, "BUTTON", "", BUTTON_STYLE, 0, 0, create.cx, create.cy, m_window,
                              create.hMenu, create.hInstance, nullptr);
}

LRESULT SDKImageListC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            ToggleFocusFrame();
            return 0;
        case WM_DRAWITEM:
            Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_SPACE && m_tag) Apply();
            return 0;
        case WM_COMMAND:
            if (!m_tag) return -1;
            if (HIWORD(wParam) == NOTIFY_CLICKED || HIWORD(wParam) == NOTIFY_PAINT) {
                Apply();
                return 0;
            }
            break;
        default:
            break;
    }
    return SDKCustCtrlC::OnMessage(message, wParam, lParam);
}

void SDKImageListC::Apply() { StepToNextChoice(*m_tag, m_driver, static_cast<int32_t>(m_text.mask)); }

HBITMAP SDKImageListC::LoadPicture(const std::string& name, SIZE target) const {
    OwnedBitmap loaded;
    for (const SDKDriverBaseC::ResourceModule& module : m_driver.ResourceModules()) {
        const std::string resource = module.prefix + name;
        loaded.reset(static_cast<HBITMAP>(
            LoadImageA(module.module, resource.c_str(), IMAGE_BITMAP, 0, 0, PICTURE_LOAD_FLAGS)));
        if (loaded) break;
    }
    if (!loaded || target.cx == 0 || target.cy == 0) return loaded.release();
    const BITMAP description = DescriptionOf(loaded.get());
    int width = std::min<int>(description.bmWidth, target.cx);
    int height = std::min<int>(description.bmHeight, target.cy);
    // Each side apart: the shrink factor makes a side smaller only.
    const int shrunkWidth = width * m_shrinkFactor / FULL_SIZE_PERCENT;
    const int shrunkHeight = height * m_shrinkFactor / FULL_SIZE_PERCENT;
    if (shrunkWidth > 0 && shrunkWidth < width) width = shrunkWidth;
    if (shrunkHeight > 0 && shrunkHeight < height) height = shrunkHeight;
    return ReduceBitmap(loaded.get(), width, height);
}

bool SDKImageListC::BuildImages(SIZE target) {
    const auto settingAll = m_driver.SettingAllTags();
    const std::unique_ptr<SDKChoiceBaseC> choice = m_tag->GetChoice();
    const int32_t n = choice ? choice->GetCount() : 0;
    const auto mask = static_cast<int32_t>(m_text.mask);
    const bool longTag = m_tag->GetType() == TAG_TYPE_LONG;
    m_values.assign(static_cast<size_t>(std::max<int32_t>(n, 0)), -1);
    m_count = 0;
    const std::string prefix = m_text.value.value_or("");
    for (int32_t i = 0; i < n; ++i) {
        const int32_t value =
            longTag ? choice->GetLong(i)
                    : static_cast<int32_t>(std::strtol(m_tag->GetChoiceText(i, mask).c_str(), nullptr, 10));
        char name[CONTROL_TEXT_LIMIT + 16];
        snprintf(name, sizeof name, "%s%d", prefix.c_str(), static_cast<int>(value));
        const OwnedBitmap picture(LoadPicture(name, target));
        if (!picture) continue;
        const COLORREF maskColour = TopLeftColour(picture.get());
        const BITMAP description = DescriptionOf(picture.get());
        UINT flags = (m_flags & ImageListFlag::Mask) ? ILC_MASK : 0;
        for (const auto& depth : kColourDepths) {
            if (description.bmBitsPixel == depth.bits) flags |= depth.flag;
        }
        if (!m_images) {
            m_images = m_library.Create(description.bmWidth, description.bmHeight, flags, n, IMAGE_GROWTH);
            if (!m_images) continue;
            m_imageSize = description;
        }
        if (m_flags & ImageListFlag::Mask) {
            m_library.AddMasked(m_images, picture.get(), maskColour);
        } else {
            m_library.Add(m_images, picture.get(), nullptr);
        }
        m_values[static_cast<size_t>(m_count)] = value;
        ++m_count;
    }
    return m_count > 0;
}

void SDKImageListC::Update() {
    if (!m_tag) return;
    if (!m_images) {
        SIZE target{};
        if (m_flags & ImageListFlag::Shrink) {
            RECT client{};
            GetClientRect(m_window, &client);
            target = {client.right, client.bottom};
        }
        BuildImages(target);
        return;
    }
    m_tag->OnControlUpdate(GetParent(m_window));
    if (!m_tag->IsAvailable()) {
        EnableBoth(false);
        ShowBoth(false);
        ShowLinkedControls(false);
        return;
    }
    ShowBoth(true);
    const std::string text =
        m_tag->GetValueText(0, static_cast<int32_t>(m_text.mask)).substr(0, VALUE_TEXT_LIMIT);
    const auto value = static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
    // From the current image on, then back from it to the first.
    for (int32_t i = m_current; i < m_count; ++i) {
        if (m_values[static_cast<size_t>(i)] == value) {
            m_current = i;
            break;
        }
        if (i + 1 == m_count) {
            for (int32_t j = m_current; j >= 0; --j) {
                if (m_values[static_cast<size_t>(j)] != value) continue;
                m_current = j;
                break;
            }
        }
    }
    InvalidateRect(m_inner, nullptr, TRUE);
    EnableBoth(m_tag->IsEnabled() && !m_driver.IsSnapshotActive() && !m_tag->IsDisabled());
    ShowLinkedControls(true);
}

void SDKImageListC::Draw(const DRAWITEMSTRUCT& item) {
    if (!(item.itemAction & ODA_DRAWENTIRE) || !m_images) return;
    int left = item.rcItem.left, top = item.rcItem.top;
    if ((m_flags & ImageListFlag::CenterHorizontally) && m_imageSize.bmWidth < item.rcItem.right)
        left = (item.rcItem.right - m_imageSize.bmWidth) / 2;
    if ((m_flags & ImageListFlag::CenterVertically) && m_imageSize.bmHeight < item.rcItem.bottom)
        top = (item.rcItem.bottom - m_imageSize.bmHeight) / 2;
    if (m_flags & ImageListFlag::Clear) {
        const int width = item.rcItem.right - left, height = item.rcItem.bottom - top;
        if (!m_background) {
            m_background.reset(CreateCompatibleBitmap(item.hDC, width, height));
            const OwnedDc copy(CreateCompatibleDC(item.hDC));
            if (m_background && copy) {
                const SelectedObject selected(copy.get(), m_background.get());
                BitBlt(copy.get(), 0, 0, width, height, item.hDC, 0, 0, SRCCOPY);
            }
        } else if (m_current != m_lastDrawn) {
            const OwnedDc copy(CreateCompatibleDC(item.hDC));
            if (copy) {
                const SelectedObject selected(copy.get(), m_background.get());
                BitBlt(item.hDC, 0, 0, item.rcItem.right - item.rcItem.left,
                       item.rcItem.bottom - item.rcItem.top, copy.get(), 0, 0, SRCCOPY);
            }
        }
    }
    m_library.Draw(m_images, m_current, item.hDC, left, top,
                   (m_flags & ImageListFlag::Mask) ? ILD_TRANSPARENT : ILD_NORMAL);
    m_lastDrawn = m_current;
}
