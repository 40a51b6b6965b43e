#pragma once
// "SDKPreview": the control that a template places where the page preview goes (window text
// "1"). A frame holding the image window (preview_image.h) and two rulers (ruler.h), one across
// the top and one down the left. It sizes its children, can resize its dialog so that the image
// has the page's aspect ratio, passes the keyboard to the image window, and refreshes the
// children whenever the geometry tags change.
//
//   ""  "0"  "0,..."   no rulers
//   "1"                rulers, areas edited per side and window
//   "1,1"              single-area mode: only the area the tags select, no handles for others
//   "1,0,1"            always re-fit the dialog to the page
//
// "SDKUpdate" is its twin for the zoom view (zoom_view.h): no rulers, no areas.
//
// Threads and ownership: those of the control base (custom_control.h). The image window, the
// rulers and their objects are the control's; the driver's tags and paint callback are the
// driver's. The Shift, Ctrl and Alt state is one per process, shared by all preview controls.

#include <windows.h>

#include <cstdint>

#include "core/values.h"
#include "ui/controls/custom_control.h"

class SDKPrevImgC;
class SDKRulerC;

// The modifier keys as the preview controls' keyboard procedure last saw them.
struct PreviewModifierKeys {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};
const PreviewModifierKeys& PreviewModifiers();

class SDKPreviewC : public SDKCustCtrlC {
public:
    using SDKCustCtrlC::SDKCustCtrlC;
    ~SDKPreviewC() override;

    bool IsPreview() const override { return true; }
    void SetFollowsTags(bool follows) override;
    void BeginColorPick();
    void EndColorPick(bool keep);

    // What the image window and the rulers read of their owner.
    bool HasRulers() const { return m_rulers; }
    void SetRulers(bool rulers) { m_rulers = rulers; }
    bool IsSingleArea() const { return m_singleArea; }
    SDKPrevImgC* Image() const { return m_image; }
    SDKRulerC* HorizontalRuler() const { return m_horizontalRuler; }
    SDKRulerC* VerticalRuler() const { return m_verticalRuler; }
    // Marks a rectangle (image-window pixels; null: none) on both rulers, when there are rulers.
    void MarkOnRulers(const RECT* rectangle);
    // The scan resolution and the page size in scan pixels of the last fit.
    SDKRatC XResolution() const { return m_xResolution; }
    SDKRatC YResolution() const { return m_yResolution; }
    uint32_t PageWidth() const { return m_pageWidth; }
    uint32_t PageLength() const { return m_pageLength; }
    // The paint callback's user data as the last refresh saw it.
    int32_t SnapshotUserData() const { return m_snapshotUserData; }

protected:
    void ParseText(std::string_view head) override;
    void Update() override;

private:
    // Implementation (preview_control.cpp) adds what it needs here.
    SDKPrevImgC* m_image = nullptr;            // owned
    SDKRulerC* m_horizontalRuler = nullptr;    // owned
    SDKRulerC* m_verticalRuler = nullptr;      // owned
    bool m_rulers = false;
    bool m_singleArea = false;
    bool m_forceFollow = false;
    bool m_follow = false;
    SDKRatC m_xResolution;
    SDKRatC m_yResolution;
    uint32_t m_pageWidth = 0;
    uint32_t m_pageLength = 0;
    int32_t m_snapshotUserData = 0;
};
