// The check list's check-box images.

#include "ui/controls/check_list_images.h"

#include <iterator>

#include "core/driver_base.h"
#include "core/text.h"
#include "platform/gdi_objects.h"
#include "platform/kernel_handles.h"
#include "platform/window_dc.h"

namespace {

// The prefix has to equal a resource module's own prefix exactly; modules with another prefix are
// passed over.
constexpr const char* IMAGE_LIBRARY_PREFIX = "QD_";
constexpr const char* IMAGE_LIBRARY_BITMAP = "QD_IDC_IMG_CHECKLIST";
constexpr const char* SECOND_LIBRARY = "qd1.dll";
constexpr const char* SECOND_LIBRARY_BITMAP = "IDC_IMG_CHECKLIST";
constexpr int IMAGE_GROWTH = 4;
constexpr int TICK_THICKNESS = 2;

// Keeps the final separator, so a file name can be appended directly. A path without one gives an
// empty string, and the caller then leaves that folder out instead of building a bare file name
// that Windows would look for along its search path.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// FillRect leaves out the right and bottom edges, so a rectangle from 1 to 14 covers pixels 1 to
// 13.
void Fill(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
    const RECT area{left, top, right, bottom};
    const OwnedGdiObject brush(CreateSolidBrush(color));
    FillRect(dc, &area, static_cast<HBRUSH>(brush.get()));
}

// Paints the whole square in the border colour and then its inside one pixel smaller, which leaves
// the border. For image 1, `left` is 16: the square covers pixels 17 to 29, the inside 18 to 28,
// and the tick runs through (20, 7), (22, 9) and (26, 5).
void DrawBox(HDC dc, int left, const CheckBoxLook& look, bool checked) {
    const int top = CHECK_BOX_OFFSET;
    const int x = left + CHECK_BOX_OFFSET;
    Fill(dc, x, top, x + CHECK_BOX_SIZE, top + CHECK_BOX_SIZE, look.border);
    Fill(dc, x + 1, top + 1, x + CHECK_BOX_SIZE - 1, top + CHECK_BOX_SIZE - 1, look.fill);
    if (!checked) return;
    const OwnedGdiObject pen(CreatePen(PS_SOLID, 1, look.mark));
    // Declared after the pen and so destroyed before it: a pen must not be deleted while a device
    // context still has it selected.
    const SelectedObject selected(dc, pen.get());
    for (int row = 0; row < TICK_THICKNESS; ++row) {
        MoveToEx(dc, left + CHECK_TICK[0].x, CHECK_TICK[0].y + row, nullptr);
        for (size_t i = 1; i < std::size(CHECK_TICK); ++i)
            LineTo(dc, left + CHECK_TICK[i].x, CHECK_TICK[i].y + row);
        // LineTo leaves the last point out.
        SetPixel(dc, left + CHECK_TICK[2].x, CHECK_TICK[2].y + row, look.mark);
    }
}

HIMAGELIST DrawnImages(const CommonControlsLibrary& library) {
    const int width = CHECK_IMAGE_SIZE * CHECK_IMAGE_COUNT;
    const WindowDc screen(nullptr);
    const OwnedDc dc(CreateCompatibleDC(screen.get()));
    // Made compatible with the screen, not with `dc`: a new memory context holds a monochrome
    // bitmap, and a strip matched to it would lose its colours.
    const OwnedBitmap strip(CreateCompatibleBitmap(screen.get(), width, CHECK_IMAGE_SIZE));
    if (!dc || !strip) return nullptr;
    {
        // The block ends the selection before AddMasked reads the strip, since a bitmap handed to
        // an image list must not be selected into a device context.
        const SelectedObject selected(dc.get(), strip.get());
        // Whatever the boxes do not cover keeps the mask colour and becomes transparent, so no box
        // colour may equal it.
        Fill(dc.get(), 0, 0, width, CHECK_IMAGE_SIZE, CHECK_IMAGE_MASK);
        const CheckBoxLook looks[] = {CHECK_LOOK_ENABLED, CHECK_LOOK_DISABLED, CHECK_LOOK_FIXED};
        // Follows the order of CheckListImage: image 3 takes looks[1] with a tick, which is
        // CHECK_IMAGE_DISABLED_CHECKED.
        for (int image = 0; image < CHECK_IMAGE_COUNT; ++image)
            DrawBox(dc.get(), image * CHECK_IMAGE_SIZE, looks[image / 2], image % 2 == 1);
    }
    const HIMAGELIST images = library.Create(CHECK_IMAGE_SIZE, CHECK_IMAGE_SIZE, ILC_COLOR24 | ILC_MASK,
                                             CHECK_IMAGE_COUNT, IMAGE_GROWTH);
    // A negative index means that nothing was added; the empty list is destroyed so that the
    // caller gets null.
    if (images && library.AddMasked(images, strip.get(), CHECK_IMAGE_MASK) < 0) {
        library.Destroy(images);
        return nullptr;
    }
    return images;
}

}  // namespace

std::vector<std::string> CheckImageLibraryPaths() {
    std::vector<std::string> paths;
    if (const std::string folder = FolderOf(GetModuleFilePath()); !folder.empty())
        paths.push_back(folder + SECOND_LIBRARY);
    char system[MAX_PATH] = "";
    const UINT length = GetSystemDirectoryA(system, sizeof system);
    // The call returns 0 on failure and the size it needs when the buffer is too small; in both
    // cases the system folder is left out.
    if (length > 0 && length < sizeof system) paths.push_back(std::string(system) + "\\" + SECOND_LIBRARY);
    return paths;
}

HIMAGELIST LoadCheckListImages(const CommonControlsLibrary& library, SDKDriverBaseC& driver) {
    for (const SDKDriverBaseC::ResourceModule& module : driver.ResourceModules()) {
        if (module.prefix != IMAGE_LIBRARY_PREFIX) continue;
        if (const HIMAGELIST images =
                library.LoadBitmap(static_cast<HINSTANCE>(module.module), IMAGE_LIBRARY_BITMAP,
                                   CHECK_IMAGE_SIZE, IMAGE_GROWTH, CHECK_IMAGE_MASK))
            return images;
    }
    for (const std::string& path : CheckImageLibraryPaths()) {
        // Read for its pictures only: none of its code runs.
        const OwnedLibrary second(LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
        if (!second) continue;
        if (const HIMAGELIST images =
                library.LoadBitmap(static_cast<HINSTANCE>(second.get()), SECOND_LIBRARY_BITMAP,
                                   CHECK_IMAGE_SIZE, IMAGE_GROWTH, CHECK_IMAGE_MASK))
            return images;
    }
    return DrawnImages(library);
}
