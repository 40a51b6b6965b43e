#pragma once
// What the scan-area code of the image window (area_geometry.cpp, area_editing.cpp) reads and
// writes of the driver's tags: the area tags through the driver's tag pointers, a missing tag
// counting as its neutral value, and the saved Window and SubWindow values put back whatever
// leaves the scope.
//
// Every read of Window runs its rules, which rewrite other tags, so nothing here keeps a value
// of it: each caller reads it again when it needs it.
//
// Threads: the host's dialog thread.

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>

#include "core/choices/choice.h"
#include "core/driver_base.h"
#include "core/isis.h"
#include "core/log/log.h"
#include "core/tags/tag_base.h"
#include "core/tag_pointers.h"
#include "ui/preview/area_math.h"
#include "ui/preview/preview_control.h"
#include "ui/preview/preview_image.h"

namespace AreaTags {

inline int32_t LongOr(SDKTagBaseC* tag, int32_t fallback) { return tag ? tag->GetLong(0) : fallback; }
inline void SetLong(SDKTagBaseC* tag, int32_t value) {
    if (tag) tag->SetLong(0, value);
}
inline SDKRatC Rational(SDKTagBaseC* tag) { return tag ? tag->GetRational(0) : SDKRatC::Exact(0, 1); }
inline void SetRational(SDKTagBaseC* tag, SDKRatC value) {
    if (tag) tag->SetRational(0, value.num, value.den);
}
// The largest value the tag's choice offers, or `fallback` without a tag or choice.
inline int32_t ChoiceMaximum(SDKTagBaseC* tag, int32_t fallback) {
    if (!tag) return fallback;
    const std::unique_ptr<SDKChoiceBaseC> choice = tag->GetChoice();
    return choice ? choice->GetLong(CHOICE_INDEX_LAST) : fallback;
}
inline SDKRatC RationalChoiceMaximum(SDKTagBaseC* tag) {
    if (!tag) return SDKRatC::Exact(0, 1);
    const std::unique_ptr<SDKChoiceBaseC> choice = tag->GetChoice();
    return choice ? choice->GetRational(CHOICE_INDEX_LAST) : SDKRatC::Exact(0, 1);
}

// The sub-areas of the selected area: SubWindowCount is their number plus one.
inline int32_t SubAreaCount(const SDKTagPointers& tags) {
    return std::max(0, LongOr(tags.subWindowCount, 0) - 1);
}

// Saves a tag's values for the scope (nothing for a missing tag) and puts them back at its end.
class SavedTag {
public:
    explicit SavedTag(SDKTagBaseC* tag) : m_tag(tag) {
        if (m_tag) m_tag->PushValues();
    }
    ~SavedTag() {
        if (!m_tag) return;
        try {
            m_tag->PopValues();
        } catch (IsisError code) {
            SDKPrint("scan areas: restoring a tag failed (%d)\n", static_cast<int>(code));
        }
    }
    SavedTag(const SavedTag&) = delete;
    SavedTag& operator=(const SavedTag&) = delete;

private:
    SDKTagBaseC* m_tag;
};

// Window and SubWindow saved for the scope, unless the preview works on the one selection the
// tags hold (single-area mode), whose values the scan-area code never changes.
class SavedSelection {
public:
    SavedSelection(const SDKTagPointers& tags, bool singleArea) {
        if (singleArea) return;
        m_window.emplace(tags.window);
        m_subWindow.emplace(tags.subWindow);
    }

private:
    std::optional<SavedTag> m_window;
    std::optional<SavedTag> m_subWindow;
};

// Selects an area and sub-area. Writing Window runs its rules (and sets SubWindow to 0).
inline void Select(const SDKTagPointers& tags, int32_t area, int32_t subArea) {
    SetLong(tags.window, area);
    SetLong(tags.subWindow, subArea);
}

inline AreaMath::PageView ViewOf(const SDKPrevImgC& image) {
    const SIZE client = image.ClientSize();
    return {image.Owner().PageWidth(), image.Owner().PageLength(), client.cx, client.cy};
}

// The message box of an error met while testing or drawing the areas.
inline void ShowAreaError(HWND owner, int32_t code, const char* caption) {
    char text[64];
    snprintf(text, sizeof text, "PixErr: Error %x", static_cast<unsigned>(code));
    MessageBoxA(owner, text, caption, MB_OK);
}

}  // namespace AreaTags
