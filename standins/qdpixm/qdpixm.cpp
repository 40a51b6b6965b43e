// qdpixm.dll, the ISIS runtime's page images as far as the driver and the runtime's own modules
// use them: a page image is a page's long tags and its data bytes, kept under an opaque handle.
// The driver's filter threads, the image engine and the runtime's modules use one page from
// several threads, so every page is reached through one locked store.

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "common/call_recorder.h"
#include "common/handle_table.h"
#include "core/isis.h"
#include "qdpixm/page_image_ordinals.h"
#include "qdpixm/qdpixm_standin.h"

namespace {

CallRecorder<QdpixmCall> g_calls;

struct PageImage {
    std::map<int32_t, int32_t> tags;
    std::vector<uint8_t> data;
    bool ended = false;
};

// Handles start well away from small numbers, so that a count or a tag passed by mistake is not
// taken for a page.
constexpr uint32_t FIRST_PAGE_HANDLE = 0x50A00001;

HandleTable<PageImage> g_pages{FIRST_PAGE_HANDLE};

// Records the call with what it answered: the failure a test asked for, else what `work` does.
template <class Work>
int32_t Answer(QdpixmCall call, Work&& work) {
    const std::optional<int32_t> failure = g_calls.TakeFailure(call.ordinal);
    call.result = failure ? *failure : work(call);
    call.thread = GetCurrentThreadId();
    g_calls.Record(call);
    return call.result;
}

int32_t Append(int32_t ordinal, uint32_t page, const void* data, int32_t bytes) {
    return Answer({ordinal, page, 0, 0, bytes, 0, 0}, [&](QdpixmCall&) {
        if (bytes < 0 || (bytes > 0 && data == nullptr)) return PIX_ERR_PARAM;
        return g_pages.With(page, PIX_ERR_PARAM, [&](PageImage& image) {
            // An ended page is complete: modules may be playing it out.
            if (image.ended) return PIX_ERR_PARAM;
            const auto* first = static_cast<const uint8_t*>(data);
            image.data.insert(image.data.end(), first, first + bytes);
            return 0;
        });
    });
}

// Each part of a packed fraction has 16 bits and stays positive as a signed 16-bit value.
constexpr int64_t PACKED_PART_MAX = 0x7FFF;
constexpr uint32_t PACKED_PART_MASK = 0xFFFF;
constexpr int PACKED_DENOMINATOR_SHIFT = 16;

// Brings a fraction whose parts do not fit into parts that do, keeping its value as near as
// they allow; a denominator does not become 0 on the way.
int32_t PackFraction(int32_t numerator, int32_t denominator) {
    int64_t top = std::max<int64_t>(numerator, 0);
    int64_t bottom = std::max<int64_t>(denominator, 0);
    const int64_t larger = std::max(top, bottom);
    if (larger > PACKED_PART_MAX) {
        top = top * PACKED_PART_MAX / larger;
        bottom = std::max<int64_t>(bottom * PACKED_PART_MAX / larger, bottom > 0 ? 1 : 0);
    }
    return static_cast<int32_t>(
        (static_cast<uint32_t>(top) & PACKED_PART_MASK) |
        ((static_cast<uint32_t>(bottom) & PACKED_PART_MASK) << PACKED_DENOMINATOR_SHIFT));
}

// A view: how a page image is shown, by property (scale, origin, ...).
struct PageView {
    uint32_t page = 0;
    std::map<int32_t, int32_t> properties;
};

constexpr uint32_t FIRST_VIEW_HANDLE = 0x5E100001;
HandleTable<PageView> g_views{FIRST_VIEW_HANDLE};

// The tags and view properties the drawing reads.
constexpr int32_t TAG_WIDTH = 256;
constexpr int32_t TAG_LENGTH = 257;
constexpr int32_t TAG_BITS_PER_SAMPLE = 258;
constexpr int32_t TAG_PHOTOMETRIC = 262;
constexpr int32_t TAG_SAMPLES_PER_PIXEL = 277;
constexpr int32_t VIEW_X_ORIGIN = 286;
constexpr int32_t VIEW_Y_ORIGIN = 287;
constexpr int32_t VIEW_SCALE = 4096;
constexpr int32_t WHITE_IS_ZERO = 0;
constexpr int GREY_LEVELS = 256;
constexpr int BITS_PER_BYTE = 8;
constexpr uint32_t DIB_ROW_ALIGNMENT = 4;

// A page image's pixels as a top-down DIB: one-bit and eight-bit grey, and RGB.
struct PageBitmap {
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> info;  // BITMAPINFO with its colour table
    int32_t width = 0;
    int32_t length = 0;
};

std::optional<PageBitmap> BitmapOf(const PageImage& image) {
    const auto tag = [&image](int32_t id, int32_t fallback) {
        const auto found = image.tags.find(id);
        return found == image.tags.end() ? fallback : found->second;
    };
    PageBitmap bitmap;
    bitmap.width = tag(TAG_WIDTH, 0);
    bitmap.length = tag(TAG_LENGTH, 0);
    const int32_t bits = tag(TAG_BITS_PER_SAMPLE, 1);
    const int32_t samples = tag(TAG_SAMPLES_PER_PIXEL, 1);
    const bool rgb = samples == 3 && bits == 8;
    if (bitmap.width <= 0 || bitmap.length <= 0 || !(rgb || (samples == 1 && (bits == 1 || bits == 8))))
        return std::nullopt;
    const uint32_t pixelBits = static_cast<uint32_t>(bits * samples);
    const uint32_t rowBytes = (static_cast<uint32_t>(bitmap.width) * pixelBits + BITS_PER_BYTE - 1) / BITS_PER_BYTE;
    const uint32_t dibRow = (rowBytes + DIB_ROW_ALIGNMENT - 1) / DIB_ROW_ALIGNMENT * DIB_ROW_ALIGNMENT;
    bitmap.pixels.assign(static_cast<size_t>(dibRow) * static_cast<uint32_t>(bitmap.length), 0);
    for (int32_t row = 0; row < bitmap.length; ++row) {
        const size_t from = static_cast<size_t>(row) * rowBytes;
        if (from >= image.data.size()) break;
        const size_t count = std::min<size_t>(rowBytes, image.data.size() - from);
        uint8_t* to = bitmap.pixels.data() + static_cast<size_t>(row) * dibRow;
        std::memcpy(to, image.data.data() + from, count);
        if (rgb) {
            for (size_t i = 0; i + 2 < count; i += 3) std::swap(to[i], to[i + 2]);
        }
    }
    const int colours = rgb ? 0 : (bits == 1 ? 2 : GREY_LEVELS);
    bitmap.info.assign(sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD), 0);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(bitmap.info.data());
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = bitmap.width;
    header->biHeight = -bitmap.length;
    header->biPlanes = 1;
    header->biBitCount = static_cast<WORD>(pixelBits);
    header->biCompression = BI_RGB;
    auto* table = reinterpret_cast<RGBQUAD*>(bitmap.info.data() + sizeof(BITMAPINFOHEADER));
    const bool whiteIsZero = tag(TAG_PHOTOMETRIC, bits == 1 ? WHITE_IS_ZERO : 1) == WHITE_IS_ZERO;
    for (int i = 0; i < colours; ++i) {
        int level = colours == 2 ? i * (GREY_LEVELS - 1) : i;
        if (whiteIsZero) level = GREY_LEVELS - 1 - level;
        const auto value = static_cast<BYTE>(level);
        table[i] = {value, value, value, 0};
    }
    return bitmap;
}

}  // namespace

extern "C" {

// Any thread may use page images; attaching is recorded so that tests see who attached.
int32_t ISISAPI QpAttachThread() {
    return Answer({QdpixmOrdinal::ATTACH_THREAD, 0, 0, 0, 0, 0, 0}, [](QdpixmCall&) { return 0; });
}

int32_t ISISAPI QpDetachThread() {
    return Answer({QdpixmOrdinal::DETACH_THREAD, 0, 0, 0, 0, 0, 0}, [](QdpixmCall&) { return 0; });
}

int32_t ISISAPI QpNewPage(uint32_t* page) {
    return Answer({QdpixmOrdinal::NEW_PAGE, 0, 0, 0, 0, 0, 0}, [&](QdpixmCall& call) {
        if (page == nullptr) return PIX_ERR_PARAM;
        *page = call.page = g_pages.Add(PageImage{});
        return 0;
    });
}

int32_t ISISAPI QpFreePage(uint32_t page) {
    return Answer({QdpixmOrdinal::FREE_PAGE, page, 0, 0, 0, 0, 0},
                  [&](QdpixmCall&) { return g_pages.Take(page) ? 0 : PIX_ERR_PARAM; });
}

int32_t ISISAPI QpSetTag(uint32_t page, int32_t tag, int32_t value) {
    return Answer({QdpixmOrdinal::SET_TAG, page, tag, value, 0, 0, 0}, [&](QdpixmCall&) {
        return g_pages.With(page, PIX_ERR_PARAM, [&](PageImage& image) {
            image.tags[tag] = value;
            return 0;
        });
    });
}

int32_t ISISAPI QpGetTag(uint32_t page, int32_t tag, int32_t* value) {
    return Answer({QdpixmOrdinal::GET_TAG, page, tag, 0, 0, 0, 0}, [&](QdpixmCall& call) {
        if (value == nullptr) return PIX_ERR_PARAM;
        return g_pages.With(page, PIX_ERR_PARAM, [&](PageImage& image) {
            const auto found = image.tags.find(tag);
            if (found == image.tags.end()) return PIX_ERR_NOTAG;
            *value = call.value = found->second;
            return 0;
        });
    });
}

int32_t ISISAPI QpAppendData(uint32_t page, const void* data, int32_t bytes) {
    return Append(QdpixmOrdinal::APPEND_DATA, page, data, bytes);
}

int32_t ISISAPI QpAppendRow(uint32_t page, const void* row, int32_t bytes) {
    return Append(QdpixmOrdinal::APPEND_ROW, page, row, bytes);
}

int32_t ISISAPI QpEndPage(uint32_t page) {
    return Answer({QdpixmOrdinal::END_PAGE, page, 0, 0, 0, 0, 0}, [&](QdpixmCall&) {
        return g_pages.With(page, PIX_ERR_PARAM, [](PageImage& image) {
            image.ended = true;
            return 0;
        });
    });
}

// `flags` asks for the form of the value; the driver only ever asks for the packed fraction.
int32_t ISISAPI QpMakeRational(int32_t numerator, int32_t denominator, int32_t /*flags*/) {
    return Answer({QdpixmOrdinal::MAKE_RATIONAL, 0, numerator, denominator, 0, 0, 0},
                  [&](QdpixmCall&) { return PackFraction(numerator, denominator); });
}

int32_t ISISAPI QpNewView(uint32_t* view, int32_t /*flags*/, uint32_t page) {
    return Answer({QdpixmOrdinal::NEW_VIEW, 0, 0, 0, 0, 0, 0}, [&](QdpixmCall& call) {
        if (view == nullptr) return PIX_ERR_PARAM;
        *view = call.page = g_views.Add(PageView{page, {}});
        return 0;
    });
}

int32_t ISISAPI QpFreeView(uint32_t view) {
    return Answer({QdpixmOrdinal::FREE_VIEW, view, 0, 0, 0, 0, 0},
                  [&](QdpixmCall&) { return g_views.Take(view) ? 0 : PIX_ERR_PARAM; });
}

int32_t ISISAPI QpSetViewProperty(uint32_t view, int32_t property, int32_t /*reserved*/, int32_t /*form*/,
                                  int32_t value) {
    return Answer({QdpixmOrdinal::SET_VIEW_PROPERTY, view, property, value, 0, 0, 0}, [&](QdpixmCall&) {
        return g_views.With(view, PIX_ERR_PARAM, [&](PageView& shown) {
            shown.properties[property] = value;
            return 0;
        });
    });
}

// Draws the page at the view's scale (display pixels per image pixel, packed: the numerator in
// the low half) from its origin, into the target rectangle and within the clip.
int32_t ISISAPI QpDrawPage(HWND /*window*/, HDC dc, uint32_t page, uint32_t view, int32_t flags, const RECT* target,
                           const RECT* clip, int32_t, int32_t, int32_t mode, int32_t, int32_t) {
    return Answer({QdpixmOrdinal::DRAW_PAGE, page, static_cast<int32_t>(view), flags, mode, 0, 0}, [&](QdpixmCall&) {
        if (dc == nullptr || target == nullptr) return PIX_ERR_PARAM;
        std::optional<PageView> shown = g_views.Find(view);
        if (!shown) return PIX_ERR_PARAM;
        std::optional<PageBitmap> bitmap;
        if (g_pages.With(page, PIX_ERR_PARAM, [&](PageImage& image) {
                bitmap = BitmapOf(image);
                return 0;
            }) != 0) {
            return PIX_ERR_PARAM;
        }
        if (!bitmap) return PIX_ERR_PARAM;
        const auto property = [&shown](int32_t id, int32_t fallback) {
            const auto found = shown->properties.find(id);
            return found == shown->properties.end() ? fallback : found->second;
        };
        const uint32_t scale = static_cast<uint32_t>(property(VIEW_SCALE, 0));
        uint32_t shownPart = scale & PACKED_PART_MASK;
        uint32_t wholePart = scale >> PACKED_DENOMINATOR_SHIFT;
        if (shownPart == 0 || wholePart == 0) shownPart = wholePart = 1;
        const int width = static_cast<int>(static_cast<int64_t>(bitmap->width) * shownPart / wholePart);
        const int length = static_cast<int>(static_cast<int64_t>(bitmap->length) * shownPart / wholePart);
        const int saved = SaveDC(dc);
        if (clip) IntersectClipRect(dc, clip->left, clip->top, clip->right, clip->bottom);
        IntersectClipRect(dc, target->left, target->top, target->right, target->bottom);
        SetStretchBltMode(dc, COLORONCOLOR);
        const int drawn = StretchDIBits(dc, target->left - property(VIEW_X_ORIGIN, 0),
                                        target->top - property(VIEW_Y_ORIGIN, 0), width, length, 0, 0, bitmap->width,
                                        bitmap->length, bitmap->pixels.data(),
                                        reinterpret_cast<const BITMAPINFO*>(bitmap->info.data()), DIB_RGB_COLORS,
                                        SRCCOPY);
        RestoreDC(dc, saved);
        return drawn > 0 ? 0 : PIX_ERR_PARAM;
    });
}

}  // extern "C"

STANDIN_TEST_EXPORT int32_t ISISAPI StandinLiveViews() { return g_views.Count(); }

STANDIN_TEST_EXPORT int32_t ISISAPI StandinLivePages() { return g_pages.Count(); }

STANDIN_TEST_EXPORT int32_t ISISAPI StandinPageInfo(uint32_t page, QdpixmPageInfo* info) {
    if (info == nullptr) return PIX_ERR_PARAM;
    return g_pages.With(page, PIX_ERR_PARAM, [&](PageImage& image) {
        *info = {static_cast<int32_t>(image.tags.size()), static_cast<uint32_t>(image.data.size()),
                 image.ended ? 1 : 0};
        return 0;
    });
}

STANDIN_TEST_EXPORT int32_t ISISAPI StandinPageTag(uint32_t page, int32_t index, int32_t* tag,
                                                   int32_t* value) {
    if (tag == nullptr || value == nullptr) return PIX_ERR_PARAM;
    return g_pages.With(page, PIX_ERR_PARAM, [&](PageImage& image) {
        if (index < 0 || static_cast<size_t>(index) >= image.tags.size()) return PIX_ERR_NOTAG;
        const auto entry = std::next(image.tags.begin(), index);
        *tag = entry->first;
        *value = entry->second;
        return 0;
    });
}

STANDIN_TEST_EXPORT int32_t ISISAPI StandinPageBytes(uint32_t page, uint32_t offset, void* buffer,
                                                     int32_t size) {
    if (size < 0 || (size > 0 && buffer == nullptr)) return PIX_ERR_PARAM;
    return g_pages.With(page, PIX_ERR_PARAM, [&](PageImage& image) {
        if (offset >= image.data.size()) return 0;
        const size_t count = std::min(static_cast<size_t>(size), image.data.size() - offset);
        std::memcpy(buffer, image.data.data() + offset, count);
        return static_cast<int32_t>(count);
    });
}

STANDIN_TEST_EXPORT int32_t ISISAPI StandinCallCount() { return g_calls.Count(); }

STANDIN_TEST_EXPORT int32_t ISISAPI StandinGetCall(int32_t index, QdpixmCall* call) {
    return g_calls.Get(index, call) ? 0 : -1;
}

STANDIN_TEST_EXPORT void ISISAPI StandinReset() { g_calls.Reset(); }

STANDIN_TEST_EXPORT void ISISAPI StandinFailNext(int32_t ordinal, int32_t result) {
    g_calls.FailNext(ordinal, result);
}
