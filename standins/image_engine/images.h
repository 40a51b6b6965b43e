#pragma once
// The engine's images: a source image made of a page image the driver hands it, and the result
// image of a run, which owns the new page image the run made. Either plays its page as an ISIS
// module ("FROMPIXM", opened into a record the image owns) and gives its recognition results.

#include <cstdint>
#include <mutex>

#include "core/isis.h"
#include "image_engine/engine_object.h"
#include "platform/critical_section.h"

namespace engine {

class ImageObject : public EngineObjectBase {
public:
    using EngineObjectBase::EngineObjectBase;
    ~ImageObject() override;

    // The page image; 0 while a source image has none.
    uint32_t PageImage() const;

protected:
    HRESULT IsisModule(ChainEntry** record);
    HRESULT Results(image_engine::IResultCollection** results);

    mutable CriticalSection m_lock;
    uint32_t m_page = 0;
    bool m_ownsPage = false;
    ChainEntry m_module{};  // open while its first word is set
    Ref<image_engine::IResultCollection> m_results;
};

EngineObjectBase* CreateSourceImage();
const EngineClass& SourceImageClass();

// The result image of a run of chain `chain`: it takes over page image `page` and holds
// `results`. Its creation is recorded.
Ref<image_engine::IEngineImage> MakeResultImage(uint32_t page, Ref<image_engine::IResultCollection> results,
                                                int32_t chain);

}  // namespace engine
