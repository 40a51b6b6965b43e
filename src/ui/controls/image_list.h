#pragma once
// "SDKImageList": a button that shows one picture per value of its tag, the picture of the
// current value; a click or Space steps the tag to its next choice (after the last, the first).
// The Value of the control text is the pictures' name prefix: each is the bitmap named by the
// prefix and the value's number,
//
//   "FeedMode,TRAY"   FeedMode 2 shows the bitmap TRAY2
//
// looked for in the driver's resource modules in order, each under its name prefix ("QD_TRAY2"
// in the image library first). Properties: mask='1' draws the colour of each picture's top-left
// pixel as transparent; center='both' (or 'horizontal', 'vertical': each of them centres both
// ways) centres the picture; shrink='1' fits pictures larger than the control into it, made
// smaller still by shrinkfactor='N' percent; clear='1' (with mask only) repaints the background
// saved at the first drawing before a different picture is drawn.
//
// The pictures are read once, at the control's first refresh, for every value the tag can take;
// a value without a picture keeps the one shown before.
//
// Threads and ownership: those of the control base (custom_control.h); the control owns its
// image list (the pictures' copies) and the saved background.

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi_objects.h"
#include "ui/controls/common_controls.h"
#include "ui/controls/custom_control.h"

namespace ImageListFlag {
constexpr uint32_t Mask = 0x01;
constexpr uint32_t Shrink = 0x02;
constexpr uint32_t CenterHorizontally = 0x04;
constexpr uint32_t CenterVertically = 0x08;
constexpr uint32_t Clear = 0x10;
}  // namespace ImageListFlag

// A copy of `source` reduced to `width` by `height` (each at most the source's): every source
// pixel adds to the destination pixels its area covers, weighted by the part it covers. Null
// when the bitmap cannot be read.
HBITMAP ReduceBitmap(HBITMAP source, int width, int height);

class SDKImageListC : public SDKCustCtrlC {
public:
    using SDKCustCtrlC::SDKCustCtrlC;
    ~SDKImageListC() override;

    bool ParseProperties(std::string_view windowText) override;
    void CreateInner(const CREATESTRUCTA& create) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Apply() override;

protected:
    void Update() override;

private:
    // Reads a picture for every value of the tag's full choice; `target` is the size pictures
    // are fitted into (none when 0 by 0). True when any was found.
    bool BuildImages(SIZE target);
    // The bitmap `name` from the first resource module that has it, fitted into `target`.
    HBITMAP LoadPicture(const std::string& name, SIZE target) const;
    void Draw(const DRAWITEMSTRUCT& item);

    CommonControlsLibrary m_library;
    HIMAGELIST m_images = nullptr;
    BITMAP m_imageSize{};
    int32_t m_current = 0;
    int32_t m_lastDrawn = -1;
    int32_t m_count = 0;
    std::vector<int32_t> m_values;  // the tag value of each image, in image order
    uint32_t m_flags = 0;
    OwnedBitmap m_background;
    int32_t m_shrinkFactor = 100;  // percent
};
