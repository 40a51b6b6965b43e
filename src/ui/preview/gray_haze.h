#pragma once
// The haze of the preview: a translucent light-gray layer drawn over part of the painting with
// AlphaBlend. The outer haze veils the whole preview but the current area, whose pixels it keeps
// aside first and puts back after; an inner haze veils one other area once more, the more
// strongly the later that area was painted.
//
// Threads and ownership: made and destroyed within one WM_PAINT on the dialog's thread. The
// contexts and bitmaps are the haze's; the paint context and the settings are the caller's.

#include <windows.h>

#include <cstdint>
#include <optional>

#include "core/driver_base.h"
#include "platform/gdi_objects.h"
#include "platform/kernel_handles.h"

class GrayHaze {
public:
    GrayHaze(HDC paint, const RECT& source, const RECT& clip, const HazeSettings& settings);
    virtual ~GrayHaze();
    GrayHaze(const GrayHaze&) = delete;
    GrayHaze& operator=(const GrayHaze&) = delete;

    virtual bool Do() = 0;
    // True when there is nothing to veil: the haze is off, AlphaBlend is missing, a rectangle is
    // empty, or the clip is the whole source.
    bool CheckNeeds() const;
    // Keeps a copy of the clip's pixels.
    bool MakeClipWindow();

protected:
    virtual bool CreateGrayHaze() = 0;
    virtual bool ApplyGrayHaze() = 0;
    bool CreateClipDC();
    bool CreateClip();
    bool CreateGrayHazeDC();
    // Fills a new bitmap of the size with the haze colour, in the haze context.
    bool FillHaze(LONG width, LONG height);
    bool Blend(const RECT& target, int32_t alpha) const;
    bool ApplyClip() const;
    bool HasAlphaBlend() const { return m_alphaBlend != nullptr; }

    const RECT m_source;
    const RECT m_clip;
    const HDC m_paint;
    const HazeSettings& m_settings;

private:
    using AlphaBlendProc = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);

    OwnedLibrary m_library;
    AlphaBlendProc m_alphaBlend = nullptr;
    // Each bitmap is selected out of its context before either goes.
    OwnedDc m_hazeDc;
    OwnedBitmap m_hazeBitmap;
    std::optional<SelectedObject> m_hazeSelection;
    OwnedDc m_clipDc;
    OwnedBitmap m_clipBitmap;
    std::optional<SelectedObject> m_clipSelection;
};

// Veils one area other than the current one; `index` counts the areas veiled before it.
class InGrayHaze : public GrayHaze {
public:
    InGrayHaze(HDC paint, const RECT& source, const RECT& clip, const HazeSettings& settings, int32_t index);
    ~InGrayHaze() override;
    bool Do() override;

protected:
    bool CreateGrayHaze() override;
    bool ApplyGrayHaze() override;

private:
    int32_t m_index;
};

// Veils everything but the current area (the clip).
class OutGrayHaze : public GrayHaze {
public:
    OutGrayHaze(HDC paint, const RECT& source, const RECT& clip, const HazeSettings& settings);
    ~OutGrayHaze() override;
    bool Do() override;

protected:
    bool CreateGrayHaze() override;
    bool ApplyGrayHaze() override;
};
