// Source and result images.

#include "image_engine/images.h"

#include <span>

#include "image_engine/results.h"
#include "platform/isis_runtime.h"

namespace engine {
namespace {

using namespace image_engine;
namespace Place = EnginePlace;

// Implements the two kinds of image: a source image, whose page the driver sets and keeps, and a
// result image, which owns the page a run made. Both pass their interface calls to ImageObject,
// which opens a module playing the page on request and hands out the result collection. A source
// image needs SetPage before its module can be asked for; page, module and results are used under
// the object's lock.
const EngineClass SOURCE_IMAGE{CLSID_SourceImage, "source image"};
const EngineClass RESULT_IMAGE{IID_IEngineImage, "image"};

constexpr const char* FROM_PAGE_IMAGE_MODULE = "FROMPIXM";
constexpr int32_t OPEN_BY_NAME = 0;

class SourceImage final : public EngineObject<ImageObject, ISourceImage, IEngineImage> {
public:
    SourceImage() : EngineObject(SOURCE_IMAGE) {}

    HRESULT STDMETHODCALLTYPE SetPage(long page) override {
        return Call(Place::SOURCE_SET_PAGE, {page}, [&](CallNote&) -> HRESULT {
            // Zero is kept to mean "no page", which IsisModule tests for, so it can't be set.
            if (page == 0) return E_INVALIDARG;
            std::lock_guard guard(m_lock);
            // The page stays the driver's; a module still open plays the page it was started with.
            m_page = static_cast<uint32_t>(page);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_IsisModule(ChainEntry** record) override { return IsisModule(record); }
    HRESULT STDMETHODCALLTYPE get_Results(IResultCollection** results) override { return Results(results); }
};

class ResultImage final : public EngineObject<ImageObject, IEngineImage> {
public:
    ResultImage(uint32_t page, Ref<IResultCollection> results) : EngineObject(RESULT_IMAGE) {
        m_page = page;
        // Makes the destructor free the page; a source image leaves this unset.
        m_ownsPage = true;
        m_results = std::move(results);
    }

    HRESULT STDMETHODCALLTYPE get_IsisModule(ChainEntry** record) override { return IsisModule(record); }
    HRESULT STDMETHODCALLTYPE get_Results(IResultCollection** results) override { return Results(results); }
};

}  // namespace

ImageObject::~ImageObject() {
    // The module goes before the page it plays.
    if (m_module.entry) QdCloseModule(&m_module);
    if (m_ownsPage && m_page) QpFreePage(m_page);
}

uint32_t ImageObject::PageImage() const {
    std::lock_guard guard(m_lock);
    return m_page;
}

HRESULT ImageObject::IsisModule(ChainEntry** record) {
    return Call(Place::IMAGE_ISIS_MODULE, {}, [&](CallNote& note) -> HRESULT {
        if (record == nullptr) return E_POINTER;
        *record = nullptr;
        std::lock_guard guard(m_lock);
        // Reached when a source image is asked for its module before SetPage.
        if (m_page == 0) return E_UNEXPECTED;
        // The driver closes the module after playing it (which empties the record), so each
        // request opens it afresh unless it is still open.
        if (!m_module.entry) {
            if (QdOpenModule(0, FROM_PAGE_IMAGE_MODULE, &m_module, OPEN_BY_NAME) != 0) {
                // Leaves the record empty, so the next request tries to open the module again.
                m_module = {};
                return E_FAIL;
            }
            if (QdStartModule(&m_module, 0, static_cast<int32_t>(m_page)) != 0) {
                // A module that opened but didn't start must not stay in the record, or the next
                // request would hand it out as ready.
                QdCloseModule(&m_module);
                return E_FAIL;
            }
        }
        *record = &m_module;
        // The caller gets a pointer into this object, not a copy, so it is valid only while the
        // image lives. The address is noted so that a test can match it.
        note.value = static_cast<int64_t>(reinterpret_cast<uintptr_t>(&m_module));
        return S_OK;
    });
}

HRESULT ImageObject::Results(IResultCollection** results) {
    return Call(Place::IMAGE_RESULTS, {}, [&](CallNote& note) -> HRESULT {
        if (results == nullptr) return E_POINTER;
        *results = nullptr;
        std::lock_guard guard(m_lock);
        // An image without results gets a collection made for no readers. It is kept, so later
        // requests answer the same object.
        if (!m_results) m_results = MakeResults(std::span<const ReaderKind>());
        if (Ref<EngineObjectBase> collection = EngineObjectOf<EngineObjectBase>(m_results.Get())) {
            note.other = collection->Serial();
        }
        *results = Ref<IResultCollection>(m_results).Detach();
        // The copy added a reference and Detach passed it to the caller; the image keeps its own.
        return S_OK;
    });
}

EngineObjectBase* CreateSourceImage() { return new SourceImage(); }

const EngineClass& SourceImageClass() { return SOURCE_IMAGE; }

// Takes over the page whatever happens: the image frees it once made, and the handler below frees
// it if making the image throws. The constructor can't throw after it has claimed the page, so the
// page isn't freed twice.
Ref<IEngineImage> MakeResultImage(uint32_t page, Ref<IResultCollection> results, int32_t chain) {
    Ref<ResultImage> image;
    try {
        image = Ref<ResultImage>(new ResultImage(page, std::move(results)));
    } catch (...) {
        QpFreePage(page);
        throw;
    }
    CallNote note;
    note.other = chain;
    RecordCall(RESULT_IMAGE.id, image->Serial(), Place::CREATED, S_OK, note);
    // Passes on the reference the object was born with, so the count stays at 1.
    return Ref<IEngineImage>(image.Detach());
}

}  // namespace engine
