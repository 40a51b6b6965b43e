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
// A control whose top, right and bottom edges lie within 30 pixels of its dialog's follows the
// page: each refresh re-fits the dialog so that the image shows the whole page at its aspect
// ratio. A layout page sets and clears the following while it is shown.
//
// "SDKUpdate" is its twin for the zoom view (update_control.h): no rulers, no areas. Both share
// the frame, PreviewFrameC.
//
// Threads and ownership: those of the control base (custom_control.h). The image window, the
// rulers and their objects are the control's; the driver's tags and paint callback are the
// driver's. The Shift, Ctrl and Alt state is one per process, shared by all preview controls.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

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

// The bits of the dialog flags word that the preview reads.
namespace PreviewDialogFlag {
constexpr int32_t ShowImage = 0x08;                                // the image and rulers are made
constexpr int32_t ImageOnly = 0x8000;                              // no areas drawn or edited
constexpr int32_t CutPreview = static_cast<int32_t>(0x80000000u);  // the dialog ends at the preview
}  // namespace PreviewDialogFlag

// The frame both preview controls share: the fit of the dialog to the page, the layout of the
// children, and the refresh that passes changed geometry on to them.
class PreviewFrameC : public SDKCustCtrlC {
public:
    using SDKCustCtrlC::SDKCustCtrlC;
    ~PreviewFrameC() override;

    LRESULT OnCreate(const CREATESTRUCTA& create) override;
    void SetFollowsTags(bool follows) override { m_follow = follows; }

    // What the image window and the rulers read of their owner.
    bool HasRulers() const { return m_rulers; }
    void SetRulers(bool rulers) { m_rulers = rulers; }
    bool IsSingleArea() const { return m_singleArea; }
    bool Follows() const { return m_follow; }
    // The scan resolution and the page size in scan pixels of the last fit.
    SDKRatC XResolution() const { return m_xResolution; }
    SDKRatC YResolution() const { return m_yResolution; }
    uint32_t PageWidth() const { return m_pageWidth; }
    uint32_t PageLength() const { return m_pageLength; }
    // The paint callback's user data as the last refresh saw it.
    int32_t SnapshotUserData() const { return m_snapshotUserData; }

    static constexpr int32_t RULER_THICKNESS = 24;

protected:
    void Update() override;
    // Answers 1 to the font and nothing else: the children draw with their own.
    LRESULT OnFrameMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // What the two controls do differently.
    virtual void CreateChildren() = 0;
    virtual void RefreshChildren() = 0;
    // Gives the children their rectangles; the rulers' are empty without rulers.
    virtual void PlaceChildren(const RECT& image, const RECT& vertical, const RECT& horizontal) = 0;
    virtual bool CutsDialogOnFlag() const { return true; }

    // Stops the refreshes that the destruction of the children would set off.
    void BeginClosing() { m_closing = true; }
    bool IsClosing() const { return m_closing; }

    bool m_rulers = false;
    bool m_singleArea = false;
    bool m_forceFollow = false;
    bool m_follow = false;

private:
    void Fit(bool force);
    void ReadPageSize();
    void LayOut(const RECT& client);
    void ShrinkDialogToPreview();
    // The values whose change makes the children refresh, in a fixed order.
    std::vector<int32_t> ReadSnapshot();
    void AppendAreaRect(std::vector<int32_t>& values);

    RECT m_controlRect{};
    RECT m_dialogRect{};
    RECT m_creationDialogRect{};
    SDKRatC m_xResolution;
    SDKRatC m_yResolution;
    uint32_t m_pageWidth = 0;
    uint32_t m_pageLength = 0;
    int32_t m_snapshotUserData = 0;
    std::vector<int32_t> m_snapshot;
    bool m_created = false;   // the children may be refreshed
    bool m_updating = false;  // a refresh runs: resizing the dialog must not start another
    bool m_closing = false;
};

class SDKPreviewC : public PreviewFrameC {
public:
    SDKPreviewC(HWND window, SDKDriverBaseC& driver);
    ~SDKPreviewC() override;

    bool IsPreview() const override { return true; }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void BeginColorPick();
    void EndColorPick(bool keep);

    SDKPrevImgC* Image() const { return m_image.get(); }
    SDKRulerC* HorizontalRuler() const { return m_horizontalRuler.get(); }
    SDKRulerC* VerticalRuler() const { return m_verticalRuler.get(); }
    // Marks a rectangle (image-window pixels; null: none) on both rulers, when there are rulers.
    void MarkOnRulers(const RECT* rectangle);
    // Moves both rulers' pointer lines to (x, y) of the image window.
    void PointerOnRulers(int32_t x, int32_t y);

protected:
    void ParseText(std::string_view head) override;
    void CreateChildren() override;
    void RefreshChildren() override;
    void PlaceChildren(const RECT& image, const RECT& vertical, const RECT& horizontal) override;

private:
    LRESULT OnKeyDown(WPARAM key, LPARAM lParam);
    HWND CreateRuler(SDKRulerC& ruler, const RECT& place);

    // Deleted in the order horizontal ruler, vertical ruler, image.
    std::unique_ptr<SDKPrevImgC> m_image;
    std::unique_ptr<SDKRulerC> m_verticalRuler;
    std::unique_ptr<SDKRulerC> m_horizontalRuler;
    HWND m_imageWindow = nullptr;
    HWND m_verticalRulerWindow = nullptr;
    HWND m_horizontalRulerWindow = nullptr;
    RECT m_imageRect{};
    RECT m_verticalRect{};
    RECT m_horizontalRect{};
};
