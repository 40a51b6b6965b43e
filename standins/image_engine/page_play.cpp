// Reading and making page images through the ISIS runtime, and the one change of pixels the
// engine's steps make.

#include "image_engine/page_play.h"

#include <windows.h>

#include <map>
#include <mutex>

#include "core/isis.h"
#include "platform/critical_section.h"
#include "platform/isis_runtime.h"

namespace engine {
namespace {

// Reads a page by running a source module and a callback sink under the ISIS runtime, and builds a
// new page image from tags and bytes held in memory. ReadPageImage opens and starts both modules,
// links the source to the sink and runs the source, while CollectPage fills the caller's
// PlayedPage from the messages that arrive. The two meet through a locked map keyed by thread id,
// so the entry must be in place before the run begins. WhitenFrame and MakePageImage work on the
// collected tags and bytes alone and need no module open.
constexpr const char* FROM_PAGE_IMAGE_MODULE = "FROMPIXM";
constexpr int32_t OPEN_BY_NAME = 0;
constexpr int32_t OPEN_CALLBACK = 1;
constexpr int32_t READ_BUFFER_BYTES = 8192;
constexpr uint32_t MESSAGE_MASK = 0xFFFF;
constexpr uint32_t DATA_COUNT_MASK = 0xFFFF;
constexpr int32_t PACKED_FRACTION = 1;

constexpr int32_t TAG_IMAGE_WIDTH = 256;
constexpr int32_t TAG_IMAGE_LENGTH = 257;
constexpr int32_t TAG_BITS_PER_SAMPLE = 258;
constexpr int32_t TAG_COMPRESSION = 259;
constexpr int32_t TAG_PHOTOMETRIC = 262;
constexpr int32_t TAG_SAMPLES_PER_PIXEL = 277;

constexpr int32_t UNCOMPRESSED = 1;
constexpr int32_t WHITE_IS_ZERO = 0;
constexpr int32_t BLACK_IS_ZERO = 1;
constexpr int32_t RGB = 2;
constexpr int BITS_PER_BYTE = 8;
constexpr uint8_t FIRST_BIT = 0x80;

// The page the calling thread is reading. The runtime calls the collecting module on the thread
// that runs the read loop, so each read finds its page by the thread.
struct Collection {
    PlayedPage* page;
    bool failed;
};

CriticalSection g_collectionsLock;
// Holds, for each reading thread, a pointer to a Collection on that thread's stack. The lock
// guards the map, not the Collection, which only its own thread touches.
std::map<DWORD, Collection*> g_collections;

Collection* CollectionOfThread() {
    std::lock_guard guard(g_collectionsLock);
    const auto found = g_collections.find(GetCurrentThreadId());
    return found == g_collections.end() ? nullptr : found->second;
}

// Enters the collection for the current thread and erases it on every way out, so no pointer to a
// dead stack object stays behind. Scopes must not nest on one thread: the inner one would replace
// the entry and then erase it.
class CollectingScope {
public:
    explicit CollectingScope(Collection* collection) {
        std::lock_guard guard(g_collectionsLock);
        g_collections[GetCurrentThreadId()] = collection;
    }
    ~CollectingScope() {
        std::lock_guard guard(g_collectionsLock);
        g_collections.erase(GetCurrentThreadId());
    }
    CollectingScope(const CollectingScope&) = delete;
    CollectingScope& operator=(const CollectingScope&) = delete;
};

// The module the page is played into: it keeps the page's long tags and bytes and leaves every
// other message to the runtime's default handler.
int32_t ISISAPI CollectPage(void* handle, uint32_t message, int32_t lParam1, int32_t lParam2) {
    Collection* collection = CollectionOfThread();
    if (collection != nullptr) {
        try {
            switch (message & MESSAGE_MASK) {
                case PIX_TAG_SET_LONG:
                    // A tag sent twice keeps its last value.
                    collection->page->tags[lParam1] = lParam2;
                    return 0;
                case PIX_TAG_SET_RATIONAL: {
                    // A page image keeps a rational tag as its packed fraction.
                    const auto* fraction = reinterpret_cast<const int32_t*>(static_cast<uintptr_t>(lParam2));
                    if (fraction != nullptr) {
                        collection->page->tags[lParam1] =
                            QpMakeRational(fraction[0], fraction[1], PACKED_FRACTION);
                    }
                    return 0;
                }
                case PIX_DRV_DATA: {
                    const auto* bytes = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(lParam2));
                    // Just the low 16 bits of lParam1 are the byte count, so one message adds at
                    // most 65535 bytes; blocks are appended in the order they arrive.
                    const uint32_t count = static_cast<uint32_t>(lParam1) & DATA_COUNT_MASK;
                    if (bytes != nullptr)
                        collection->page->data.insert(collection->page->data.end(), bytes, bytes + count);
                    return 0;
                }
                default:
                    break;
            }
        } catch (...) {
            // An exception must not pass through the runtime's frames, so running out of memory
            // becomes an error code here and a flag that ReadPageImage checks after the run.
            collection->failed = true;
            return PIX_ERR_NOMEM;
        }
    }
    return QdPassMessage(handle, message, lParam1, lParam2);
}

// A module opened through the runtime, closed with its owner.
class OpenedModule {
public:
    explicit OpenedModule(void(ISISAPI* close)(void*)) : m_close(close) {}
    ~OpenedModule() {
        if (m_open) m_close(&m_record);
    }
    OpenedModule(const OpenedModule&) = delete;
    OpenedModule& operator=(const OpenedModule&) = delete;

    int32_t Open(const char* name, int32_t flags) {
        const int32_t result = QdOpenModule(0, name, &m_record, flags);
        m_open = result == 0;
        return result;
    }
    int32_t Start(int32_t parameter) { return QdStartModule(&m_record, 0, parameter); }
    int32_t Send(uint32_t message, int32_t lParam1, int32_t lParam2) {
        return m_record.entry(m_record.handle, message, lParam1, lParam2);
    }
    ChainEntry* Record() { return &m_record; }

private:
    void(ISISAPI* m_close)(void*);
    ChainEntry m_record{};
    bool m_open = false;
};

// Sets or clears a run of bits, the highest bit of each byte coming first. Bit 10 lies in byte 1
// under mask 0x80 >> 2 = 0x20.
void SetPixel(uint8_t* row, size_t firstBit, size_t bits, bool on) {
    for (size_t bit = firstBit; bit < firstBit + bits; ++bit) {
        const uint8_t mask = static_cast<uint8_t>(FIRST_BIT >> (bit % BITS_PER_BYTE));
        uint8_t& byte = row[bit / BITS_PER_BYTE];
        byte = on ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
    }
}

}  // namespace

int32_t ReadPageImage(uint32_t page, PlayedPage* played) {
    OpenedModule source(&QdCloseModule);
    int32_t result = source.Open(FROM_PAGE_IMAGE_MODULE, OPEN_BY_NAME);
    if (result == 0) result = source.Start(static_cast<int32_t>(page));
    if (result != 0) return result;

    OpenedModule sink(&QdCloseSink);
    // With OPEN_CALLBACK the name argument carries the address of the callback instead of a text.
    result = sink.Open(reinterpret_cast<const char*>(reinterpret_cast<void*>(&CollectPage)), OPEN_CALLBACK);
    if (result == 0) result = sink.Start(0);
    if (result != 0) return result;

    Collection collection{played, false};
    {
        CollectingScope scope(&collection);
        std::vector<uint8_t> buffer(READ_BUFFER_BYTES);
        source.Send(PIX_DRV_SETNEXT, ValueOf(sink.Record()), 0);
        QdRunModule(source.Record(), buffer.data(), READ_BUFFER_BYTES);
        // Unlinks the sink before it is closed: locals go in reverse order, so the sink closes
        // first while the source is still open.
        source.Send(PIX_DRV_SETNEXT, 0, 0);
    }
    return collection.failed ? PIX_ERR_NOMEM : 0;
}

int32_t MakePageImage(const PlayedPage& played, uint32_t* page) {
    uint32_t made = 0;
    const int32_t result = QpNewPage(&made);
    if (result != 0) return result;
    for (const auto& [tag, value] : played.tags) QpSetTag(made, tag, value);
    if (!played.data.empty())
        QpAppendData(made, played.data.data(), static_cast<int32_t>(played.data.size()));
    QpEndPage(made);
    *page = made;
    return 0;
}

void WhitenFrame(PlayedPage& page, int32_t frame) {
    // A missing tag reads as -1, which each check below rejects.
    const auto tag = [&](int32_t id) {
        const auto found = page.tags.find(id);
        return found == page.tags.end() ? -1 : found->second;
    };
    const int32_t width = tag(TAG_IMAGE_WIDTH);
    const int32_t length = tag(TAG_IMAGE_LENGTH);
    const int32_t samples = tag(TAG_SAMPLES_PER_PIXEL);
    const int32_t bitsPerSample = tag(TAG_BITS_PER_SAMPLE);
    const int32_t photometric = tag(TAG_PHOTOMETRIC);
    if (frame <= 0 || width <= 0 || length <= 0 || samples <= 0 || bitsPerSample <= 0) return;
    if (tag(TAG_COMPRESSION) != UNCOMPRESSED) return;
    if (photometric != WHITE_IS_ZERO && photometric != BLACK_IS_ZERO && photometric != RGB) return;
    // Rows may be padded: the row length is what the bytes give, when they make whole rows.
    if (page.data.empty() || page.data.size() % static_cast<size_t>(length) != 0) return;
    // For example, 8 bytes over 2 rows give 4 bytes a row; a page 10 pixels wide with 1 bit a
    // pixel needs 10 of those 32 bits and passes the next check.
    const size_t rowBytes = page.data.size() / static_cast<size_t>(length);
    const size_t pixelBits = static_cast<size_t>(samples) * static_cast<size_t>(bitsPerSample);
    if (rowBytes * BITS_PER_BYTE < static_cast<size_t>(width) * pixelBits) return;

    const bool whiteBits = photometric != WHITE_IS_ZERO;
    for (int32_t y = 0; y < length; ++y) {
        uint8_t* row = page.data.data() + static_cast<size_t>(y) * rowBytes;
        // A frame of at least half the length makes every row an edge row.
        const bool edgeRow = y < frame || y >= length - frame;
        for (int32_t x = 0; x < width; ++x) {
            // Jumps over the inner pixels: with width 10 and frame 2, x goes 0, 1, 8, 9. When the
            // two sides meet or overlap there is nothing to skip, and the condition keeps x from
            // moving backwards.
            if (!edgeRow && x == frame && width - frame > frame) x = width - frame;
            SetPixel(row, static_cast<size_t>(x) * pixelBits, pixelBits, whiteBits);
        }
    }
}

}  // namespace engine
