// The preview controls' frame (the fit of the dialog to the page, the children's layout, the
// refresh) and the preview control with its image window, rulers and keyboard.

#include "ui/preview/preview_control.h"

#include <algorithm>
#include <new>

#include "core/choices/choice.h"
#include "core/code_of.h"
#include "core/driver_base.h"
#include "core/errors.h"
#include "core/scoped.h"
#include "core/tags/tag_base.h"
#include "core/tags/toolkit/page_size_tag.h"
#include "core/text.h"
#include "ui/preview/area_keyboard.h"
#include "ui/preview/preview_image.h"
#include "ui/preview/ruler.h"

namespace {

// Sizes a dialog so that the preview in it takes the page's aspect ratio, places the image window
// and rulers, and redraws them when something they depend on has changed. Creation runs the fit,
// then the layout, then makes the children, since these are created at the rectangles the layout
// stored. Later each Update fits again, takes a snapshot of tag values and dialog position, and
// refreshes the children if it differs from the last one. Reading areas and page size changes tags
// for a moment, so scope objects put the values back. The preview control adds keyboard handling
// and passes picking and marks on to its children.
constexpr const char* IMAGE_CLASS = "SDKPrevImg";
constexpr const char* RULER_CLASS = "SDKRuler";
// A control this close to its dialog's top, right and bottom edges follows the page.
constexpr LONG FOLLOW_DISTANCE = 30;
// What the fit leaves between the control and the dialog's outer right and bottom edges.
constexpr LONG DIALOG_EDGE = 8;
// Returned from WM_CREATE, -1 makes Windows destroy the window, and its CreateWindowEx call yields
// null.
constexpr LRESULT CREATION_FAILED = -1;
// WM_GETDLGCODE: the preview takes the arrow keys and characters, not Tab.
constexpr LRESULT PREVIEW_DIALOG_CODE = DLGC_WANTARROWS | DLGC_WANTCHARS;

// One set for all preview controls, kept up to date from the key messages they handle and read
// elsewhere through PreviewModifiers.
PreviewModifierKeys g_modifiers;

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

// Every tag's values are saved for the scope and come back however it ends.
class SavedTagValues {
public:
    explicit SavedTagValues(SDKDriverBaseC& driver) : m_driver(driver) { m_driver.TagSaveValue(0); }
    ~SavedTagValues() {
        // A destructor is noexcept by default, so an exception escaping from here would end the
        // process; the restore therefore runs inside CodeOf.
        CodeOf([this] { m_driver.TagRestoreValue(0); });
    }
    // A copy would restore the same saved values a second time.
    SavedTagValues(const SavedTagValues&) = delete;
    SavedTagValues& operator=(const SavedTagValues&) = delete;

private:
    SDKDriverBaseC& m_driver;
};

// The tag's value set pushed for the scope; nothing without the tag.
class PushedTag {
public:
    explicit PushedTag(SDKTagBaseC* tag) : m_tag(tag) {
        if (m_tag) m_tag->PushValues();
    }
    ~PushedTag() {
        if (m_tag) CodeOf([this] { m_tag->PopValues(); });
    }
    PushedTag(const PushedTag&) = delete;
    PushedTag& operator=(const PushedTag&) = delete;

private:
    SDKTagBaseC* m_tag;
};

// A missing tag reads as 0, so each snapshot entry keeps its place whether or not the tag exists.
int32_t LongOf(SDKTagBaseC* tag) { return tag ? tag->GetLong(0) : 0; }

int32_t LargestChoice(SDKTagBaseC* tag) {
    if (!tag) return 0;
    const std::unique_ptr<SDKChoiceBaseC> choice = tag->GetChoice();
    return choice ? choice->GetLong(CHOICE_INDEX_LAST) : 0;
}

// The integer part of a rational times a rational (inches times pixels per inch).
uint32_t PixelsOf(SDKRatC resolution, SDKRatC inches) {
    // Widened before multiplying, as the product of two 32-bit terms can exceed 32 bits. At 300/1
    // pixels per inch, 17/2 inches give 5100 / 2 = 2550 pixels; fractions are cut off. A zero
    // denominator or a negative result gives 0, which Fit takes as a page without size.
    const int64_t denominator = static_cast<int64_t>(resolution.den) * inches.den;
    if (denominator == 0) return 0;
    const int64_t pixels = static_cast<int64_t>(resolution.num) * inches.num / denominator;
    return pixels > 0 ? static_cast<uint32_t>(pixels) : 0;
}

// While a colour is picked, an arrow moves the pick point by one pixel.
POINT PickPointStep(WPARAM key) {
    switch (key) {
        case VK_LEFT:
            return {-1, 0};
        case VK_UP:
            return {0, -1};
        case VK_RIGHT:
            return {1, 0};
        case VK_DOWN:
            return {0, 1};
        default:
            return {0, 0};
    }
}

SIZE ScreenSize() {
    SIZE size{GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    // A zero metric means the virtual screen is unknown; the work area and then the primary screen
    // stand in for it.
    if (size.cx != 0 && size.cy != 0) return size;
    RECT work{};
    if (SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) return {Width(work), Height(work)};
    return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

}  // namespace

const PreviewModifierKeys& PreviewModifiers() { return g_modifiers; }

// Frame ----------------------------------------------------------------------------------------

PreviewFrameC::~PreviewFrameC() = default;

LRESULT PreviewFrameC::OnCreate(const CREATESTRUCTA& create) {
    // The fit and the refreshes change tags on the way; all of them come back at the end, and
    // every save is paired with its restore whatever happens.
    SavedTagValues saved(m_driver);
    // The base may already call Update in here; m_created is still false, so no refresh reaches
    // children that do not exist.
    const LRESULT result = SDKCustCtrlC::OnCreate(create);
    // The frame's own background never covers what the image window and the rulers drew.
    SetWindowLongA(m_window, GWL_STYLE, GetWindowLongA(m_window, GWL_STYLE) | WS_CLIPCHILDREN);
    try {
        const HWND dialog = GetParent(m_window);
        RECT control{};
        GetWindowRect(m_window, &control);
        GetWindowRect(dialog, &m_dialogRect);
        // Kept unchanged from here on: its height is the least that Fit gives a framed dialog.
        m_creationDialogRect = m_dialogRect;
        const LONG caption = GetSystemMetrics(SM_CYCAPTION);
        // All three gaps must be small, the top one measured from below the caption. A control
        // ending at 980 in a dialog ending at 1000 is 20 away and passes; at 960 it is 40 away and
        // the dialog does not follow, unless forced.
        m_follow = (control.top - (m_dialogRect.top + caption) <= FOLLOW_DISTANCE &&
                    m_dialogRect.right - control.right <= FOLLOW_DISTANCE &&
                    m_dialogRect.bottom - control.bottom <= FOLLOW_DISTANCE) ||
                   m_forceFollow;
        if (!(m_driver.DialogFlags() & PreviewDialogFlag::ShowImage)) {
            // Without the image no children are made and m_created stays false, so later updates
            // refresh nothing.
            ShrinkDialogToPreview();
            return 0;
        }
        // Forced, so the first fit also happens for a control that does not follow its dialog.
        Fit(true);
        // A page without size fits nothing: the children take the control as it is.
        if (IsRectEmpty(&m_controlRect)) {
            RECT client{};
            GetClientRect(m_window, &client);
            LayOut(client);
        }
        // Must come after the layout, which stored the rectangles the child windows are created
        // with.
        CreateChildren();
        // Set before the update below, so that the refresh it leads to can reach the new children.
        m_created = true;
        m_driver.UpdateControls(true);
        if (CutsDialogOnFlag() && (m_driver.DialogFlags() & PreviewDialogFlag::CutPreview))
            ShrinkDialogToPreview();
        return 0;
    } catch (const std::bad_alloc&) {
        // A child window that could not be made also arrives here, since CreateChildren throws
        // bad_alloc for it.
        return CREATION_FAILED;
    } catch (IsisError code) {
        ShowScannerError(&m_driver, code);
        // A driver error is shown, but the control itself stays, with the base's result.
        return result;
    }
}

// Cuts the dialog off at the preview's left edge, so the preview falls outside it. With the
// dialog's left at 100 and the control's at 500, the new width is 400; the height is kept.
void PreviewFrameC::ShrinkDialogToPreview() {
    if (m_follow) {
        const HWND dialog = GetParent(m_window);
        RECT control{}, outer{};
        GetWindowRect(m_window, &control);
        GetWindowRect(dialog, &outer);
        SetWindowPos(dialog, nullptr, 0, 0, control.left - outer.left, Height(outer),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Cleared so that the next Fit(false) does not widen the dialog again.
    m_follow = false;
}

LRESULT PreviewFrameC::OnFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETFONT) return 1;
    return DefWindowProcA(m_window, message, wParam, lParam);
}

void PreviewFrameC::ReadPageSize() {
    try {
        // Lives inside the try block, so the position tags set to zero below are back before the
        // handler shows an error.
        SavedTagValues saved(m_driver);
        const SDKTagPointers& tags = m_driver.FrameworkTags();
        // The page's own size, wherever the area lies on it.
        if (tags.xPositionInch) tags.xPositionInch->SetRational(0, 0, 1);
        if (tags.yPositionInch) tags.yPositionInch->SetRational(0, 0, 1);
        // Zero lengths remain if there is no page size tag, and Fit then leaves the dialog's size
        // alone.
        SDKRatC width = SDKRatC::Exact(0, 1), length = SDKRatC::Exact(0, 1);
        if (auto* pageSize = dynamic_cast<SDKTagPageSizeC*>(tags.pageSize))
            pageSize->GetOrientedSize(&width, &length, true);
        if (tags.xResolution) m_xResolution = tags.xResolution->GetRational(0);
        if (tags.yResolution) m_yResolution = tags.yResolution->GetRational(0);
        m_pageWidth = PixelsOf(m_xResolution, width);
        m_pageLength = PixelsOf(m_yResolution, length);
    } catch (IsisError code) {
        ShowScannerError(&m_driver, code);
    }
}

// Starts from the dialog's present bottom edge, derives the image height from it and the width
// from the page's aspect ratio, then corrects for the screen's limits and the creation height. The
// page size is read even when no fit follows, so the stored page size and resolutions stay
// current.
void PreviewFrameC::Fit(bool force) {
    ReadPageSize();
    if (!force && !m_follow) return;
    const HWND dialog = GetParent(m_window);
    if (!dialog) return;
    // A page without size has no aspect ratio to fit.
    if (m_pageWidth == 0 || m_pageLength == 0) return;
    const bool noFrame = !(GetWindowLongA(dialog, GWL_STYLE) & WS_DLGFRAME);
    const LONG ruler = m_rulers ? RULER_THICKNESS : 0;
    RECT control{};
    GetWindowRect(m_window, &control);
    GetWindowRect(dialog, &m_dialogRect);
    const SIZE screen = ScreenSize();
    const LONG creationHeight = Height(m_creationDialogRect);
    const LONG frame = noFrame ? 0 : DIALOG_EDGE;

    LONG bottom = m_dialogRect.bottom;
    // A dialog reaching below the screen is pulled back to the screen's height, or to its creation
    // height if that reaches lower.
    if (bottom > screen.cy) bottom = std::max(screen.cy, m_dialogRect.top + creationHeight);
    LONG imageHeight = std::max<LONG>(bottom - frame - control.top - ruler, 0);
    const auto widthFor = [this](LONG height) {
        // The 64-bit product keeps large pages from overflowing. A page of 2550 by 3300 pixels at
        // height 660 gets the width 2550 * 660 / 3300 = 510.
        return static_cast<LONG>(static_cast<uint64_t>(m_pageWidth) * static_cast<uint32_t>(height) /
                                 m_pageLength);
    };
    const auto heightFor = [this](LONG width) {
        return static_cast<LONG>(static_cast<uint64_t>(m_pageLength) * static_cast<uint32_t>(width) /
                                 m_pageWidth);
    };
    LONG imageWidth = widthFor(imageHeight);
    LONG right = control.left + ruler + imageWidth;
    // Takes the height back to that of creation and derives the image's size from it again, so
    // that a flat page does not squash the dialog's other controls.
    const auto keepCreationHeight = [&] {
        bottom = m_dialogRect.top + creationHeight;
        imageHeight = std::max<LONG>(bottom - control.top - ruler - DIALOG_EDGE, 0);
        imageWidth = widthFor(imageHeight);
    };
    // Too wide for the screen: the width now leads and the height follows. With a screen of 1920,
    // the control at 400 and no ruler, the image gets 1920 - 400 - 8 = 1512 pixels of width.
    if (right + DIALOG_EDGE > screen.cx) {
        imageWidth = std::max<LONG>(screen.cx - control.left - ruler - DIALOG_EDGE, 0);
        imageHeight = heightFor(imageWidth);
        right = screen.cx - DIALOG_EDGE;
        bottom = control.top + ruler + imageHeight + DIALOG_EDGE;
        if (bottom - m_dialogRect.top < creationHeight) keepCreationHeight();
    } else if (bottom - m_dialogRect.top < creationHeight) {
        keepCreationHeight();
        right = control.left + ruler + imageWidth;
    }

    if (noFrame) {
        // The control's left edge is needed in the dialog's client coordinates, because whatever
        // lies left of the preview adds to the dialog's width.
        POINT origin{control.left, control.top};
        ScreenToClient(dialog, &origin);
        SetWindowPos(dialog, nullptr, 0, 0, origin.x + imageWidth + ruler, imageHeight + ruler,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        const RECT wanted{m_dialogRect.left, m_dialogRect.top, right + DIALOG_EDGE, bottom};
        // Skipping an unchanged size spares the dialog a needless WM_SIZE.
        if (!SameRect(wanted, m_dialogRect))
            SetWindowPos(dialog, nullptr, 0, 0, Width(wanted), Height(wanted), SWP_NOMOVE | SWP_NOZORDER);
    }
    LayOut({0, 0, ruler + imageWidth, ruler + imageHeight});
}

// Expects a rectangle starting at (0, 0), so its right and bottom are also its width and height.
// An unchanged rectangle returns at once, without moving or repainting the children.
void PreviewFrameC::LayOut(const RECT& client) {
    if (SameRect(client, m_controlRect)) return;
    m_controlRect = client;
    SetWindowPos(m_window, nullptr, 0, 0, Width(client), Height(client), SWP_NOMOVE | SWP_NOZORDER);
    if (!m_rulers) {
        PlaceChildren({0, 0, client.right, client.bottom}, {}, {});
        return;
    }
    const LONG t = RULER_THICKNESS;
    // The image gives up a strip of the ruler's thickness at the left and the top. The rulers run
    // along the image's edges and leave the corner square free.
    const RECT image{t, t, client.right, client.bottom};
    PlaceChildren(image, {0, image.top, t, image.bottom}, {image.left, 0, image.right, t});
}

// Writes left, top, right, bottom of the area the window tags currently select: position (100, 50)
// and size 300 by 200 give 100, 50, 400, 250.
void PreviewFrameC::AppendAreaRect(std::vector<int32_t>& values) {
    const SDKTagPointers& tags = m_driver.FrameworkTags();
    const int32_t x = LongOf(tags.xPosition);
    const int32_t y = LongOf(tags.yPosition);
    values.insert(values.end(), {x, y, x + LongOf(tags.imageWidth), y + LongOf(tags.imageLength)});
}

// Flattens what the drawing depends on into one list, so that a single comparison in Update finds
// a change. An entry added here makes its value trigger a refresh.
std::vector<int32_t> PreviewFrameC::ReadSnapshot() {
    const SDKTagPointers& tags = m_driver.FrameworkTags();
    std::vector<int32_t> values;
    if (!m_singleArea) {
        // Selecting each area below overwrites these two tags. Their pushed values are popped at
        // the end of this block, so the resolutions and later entries are read for the area that
        // was current before.
        PushedTag window(tags.window);
        PushedTag subWindow(tags.subWindow);
        const int32_t front = LongOf(tags.windowCountFront);
        const int32_t back = LongOf(tags.windowCountBack);
        values.insert(values.end(), {LongOf(tags.window), LongOf(tags.subWindow), front, back});
        const auto readArea = [&](int32_t area) {
            if (tags.window) tags.window->SetLong(0, area);
            if (tags.subWindow) tags.subWindow->SetLong(0, 0);
            AppendAreaRect(values);
        };
        // Front areas count upwards from 1 and back areas downwards from -1: two in front and one
        // at the back are read as 1, 2, -1.
        for (int32_t area = 1; area <= front; ++area) readArea(area);
        for (int32_t area = 1; area <= back; ++area) readArea(-area);
    } else {
        AppendAreaRect(values);
    }
    for (SDKTagBaseC* resolution : {tags.xResolution, tags.yResolution}) {
        const SDKRatC value = resolution ? resolution->GetRational(0) : SDKRatC::Exact(0, 1);
        values.insert(values.end(), {value.num, value.den});
    }
    // The largest selectable size counts as well, so a change of the limits refreshes even when
    // the area stays the same.
    values.push_back(LargestChoice(tags.imageWidth));
    values.push_back(LargestChoice(tags.imageLength));
    RECT dialog{};
    GetWindowRect(GetParent(m_window), &dialog);
    // Moving the dialog, not just resizing it, therefore counts as a change.
    values.insert(values.end(), {dialog.left, dialog.top, dialog.right, dialog.bottom});
    m_snapshotUserData = m_driver.PaintUserValue();
    values.push_back(m_snapshotUserData);
    values.push_back(LongOf(tags.units));
    values.push_back(LongOf(tags.snapCoords));
    return values;
}

void PreviewFrameC::Update() {
    // The base's creation refreshes before the children exist, and resizing the dialog during a
    // refresh comes back here through the dialog's WM_SIZE.
    if (m_closing || m_updating) return;
    ScopedValue updating(m_updating, true);
    // Fitted before the snapshot, so that the dialog rectangle recorded there is the one after
    // resizing and does not look like a change next time.
    Fit(false);
    // Both flags are fetched into variables first; written directly into the || below, a true
    // first one would leave the second untaken.
    const bool relayout = m_driver.TakePreviewRelayout();
    const bool previewTaken = m_driver.TakePreviewTaken();
    std::vector<int32_t> snapshot = ReadSnapshot();
    const bool changed = relayout || previewTaken || snapshot != m_snapshot;
    m_snapshot = std::move(snapshot);
    if (changed && m_created) RefreshChildren();
}

// Preview control --------------------------------------------------------------------------------

SDKPreviewC::SDKPreviewC(HWND window, SDKDriverBaseC& driver) : PreviewFrameC(window, driver) {}

SDKPreviewC::~SDKPreviewC() {
    // Comes before the children go, since Update does nothing once m_closing is set. They are then
    // released in the reverse order of their creation.
    BeginClosing();
    m_horizontalRuler.reset();
    m_verticalRuler.reset();
    m_image.reset();
}

// Reads up to three comma-separated fields: rulers, single area, forced following. "1,0,1" gives
// rulers, several areas and a dialog that follows the page; "0,1" gives no rulers and a single
// area; an empty text turns all three off. The fit uses the rulers and following flags, so they
// must be set before it.
void SDKPreviewC::ParseText(std::string_view head) {
    m_rulers = !(head.empty() || head == "0" || head.starts_with("0,"));
    m_singleArea = head.size() >= 3 && (head[0] == '0' || head[0] == '1') && head[1] == ',' &&
                   (head[2] == '0' || head[2] == '1') && head[2] == '1';
    const size_t first = head.find(',');
    const size_t second = first == std::string_view::npos ? first : head.find(',', first + 1);
    m_forceFollow = second != std::string_view::npos && head.substr(second + 1).starts_with("1");
}

void SDKPreviewC::CreateChildren() {
    const auto instance = static_cast<HINSTANCE>(GetModuleInstance());
    const auto id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(GetDlgCtrlID(m_window)));
    // The object is made before its window, because its address goes along as the creation
    // parameter and is needed while the window is being created.
    m_image = std::make_unique<SDKPrevImgC>(*this);
    m_imageWindow =
        CreateWindowExA(0, IMAGE_CLASS, "", WS_CHILD | WS_VISIBLE, m_imageRect.left, m_imageRect.top,
                        Width(m_imageRect), Height(m_imageRect), m_window, id, instance, m_image.get());
    // Caught in OnCreate, which then fails the creation of the whole control.
    if (!m_imageWindow) throw std::bad_alloc();
    if (!m_rulers) return;
    m_verticalRuler = std::make_unique<SDKRulerC>(*this);
    m_verticalRulerWindow = CreateRuler(*m_verticalRuler, m_verticalRect);
    m_horizontalRuler = std::make_unique<SDKRulerC>(*this);
    m_horizontalRulerWindow = CreateRuler(*m_horizontalRuler, m_horizontalRect);
}

HWND SDKPreviewC::CreateRuler(SDKRulerC& ruler, const RECT& place) {
    const HWND window = CreateWindowExA(0, RULER_CLASS, "", WS_CHILD | WS_VISIBLE | WS_BORDER, place.left,
                                        place.top, Width(place), Height(place), m_window, nullptr,
                                        static_cast<HINSTANCE>(GetModuleInstance()), &ruler);
    if (!window) throw std::bad_alloc();
    return window;
}

// Records the rectangles even while the windows do not exist yet; CreateChildren reads them
// afterwards. Once the windows exist, just those whose rectangle changed are touched.
void SDKPreviewC::PlaceChildren(const RECT& image, const RECT& vertical, const RECT& horizontal) {
    if (!SameRect(image, m_imageRect)) {
        m_imageRect = image;
        if (m_imageWindow)
            MoveWindow(m_imageWindow, image.left, image.top, Width(image), Height(image), TRUE);
    }
    // The rulers stay where they were made, at (0, t) and (t, 0).
    const auto resize = [](HWND window, RECT& kept, const RECT& wanted) {
        if (SameRect(kept, wanted)) return;
        kept = wanted;
        if (window)
            SetWindowPos(window, nullptr, 0, 0, Width(wanted), Height(wanted), SWP_NOMOVE | SWP_NOZORDER);
    };
    resize(m_verticalRulerWindow, m_verticalRect, vertical);
    resize(m_horizontalRulerWindow, m_horizontalRect, horizontal);
}

// The rulers are null when the control has none, and the image is null until CreateChildren has
// run.
void SDKPreviewC::RefreshChildren() {
    if (m_horizontalRuler) m_horizontalRuler->Refresh();
    if (m_verticalRuler) m_verticalRuler->Refresh();
    if (m_image) m_image->Refresh();
}

void SDKPreviewC::BeginColorPick() {
    if (m_image) m_image->BeginColorPick();
}

void SDKPreviewC::EndColorPick(bool keep) {
    if (m_image) m_image->EndColorPick(keep);
}

void SDKPreviewC::MarkOnRulers(const RECT* rectangle) {
    if (!m_rulers) return;
    if (m_horizontalRuler) m_horizontalRuler->Mark(rectangle);
    if (m_verticalRuler) m_verticalRuler->Mark(rectangle);
}

void SDKPreviewC::PointerOnRulers(int32_t x, int32_t y) {
    if (m_horizontalRuler) m_horizontalRuler->PointerLine(x, y);
    if (m_verticalRuler) m_verticalRuler->PointerLine(x, y);
}

LRESULT SDKPreviewC::OnKeyDown(WPARAM key, LPARAM lParam) {
    SDKPrevImgC* image = m_image.get();
    // With a single area there is nothing to step through, insert or delete, so the key gets
    // default handling; Shift and Ctrl are not recorded here either.
    if (!image || m_singleArea) return OnFrameMessage(WM_KEYDOWN, key, lParam);
    if (const auto step = AreaKeyboard::StepOfArrow(key)) {
        // The same arrows serve two purposes: during a pick they move the pick point by one pixel,
        // otherwise they step through the areas.
        if (image->State() == EditState::PickingColor) {
            const POINT offset = PickPointStep(key);
            image->StepPickPoint(offset.x, offset.y);
        } else {
            image->KeyboardStep(step->next, step->level);
        }
        return OnFrameMessage(WM_KEYDOWN, key, lParam);
    }
    switch (key) {
        case VK_SHIFT:
            g_modifiers.shift = true;
            break;
        case VK_CONTROL:
            g_modifiers.ctrl = true;
            break;
        case VK_SPACE:
            // Space accepts the colour under the pick point, as the argument true keeps the pick.
            image->EndColorPick(true);
            break;
        case VK_INSERT:
            // Relies on the Shift state recorded by an earlier WM_KEYDOWN, as Insert's own message
            // does not carry it.
            if (g_modifiers.shift)
                image->InsertSubArea();
            else
                image->InsertArea();
            break;
        case VK_DELETE:
            image->DeleteCurrent();
            // Handled completely, so unlike the other keys it does not go on to the default
            // procedure.
            return 0;
        default:
            break;
    }
    return OnFrameMessage(WM_KEYDOWN, key, lParam);
}

LRESULT SDKPreviewC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_GETDLGCODE:
            // Added to the default answer rather than replacing it. Without these bits the dialog
            // manager would use the arrows to move the focus between controls.
            return OnFrameMessage(message, wParam, lParam) | PREVIEW_DIALOG_CODE;
        case WM_SETFOCUS:
            // The image is redrawn when the focus arrives, without erasing the background first,
            // which avoids flicker.
            if (m_imageWindow) InvalidateRect(m_imageWindow, nullptr, FALSE);
            break;
        case WM_KEYDOWN:
            return OnKeyDown(wParam, lParam);
        case WM_KEYUP:
            if (wParam == VK_SHIFT) g_modifiers.shift = false;
            if (wParam == VK_CONTROL) g_modifiers.ctrl = false;
            break;
        case WM_CHAR:
            if (wParam == AreaKeyboard::TAB_CHARACTER && !m_singleArea && m_image) {
                // Tab steps forwards and Shift+Tab backwards; returning 0 ends the handling of the
                // character here.
                m_image->KeyboardStep(!g_modifiers.shift, AreaKeyboard::StepLevel::Tab);
                return 0;
            }
            break;
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            // Alt comes as a system key, not as WM_KEYDOWN, so it is tracked here; the message
            // itself tells pressed from released.
            if (wParam == VK_MENU) g_modifiers.alt = message == WM_SYSKEYDOWN;
            break;
        default:
            break;
    }
    return OnFrameMessage(message, wParam, lParam);
}
