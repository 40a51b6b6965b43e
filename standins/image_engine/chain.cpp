// The engine chain. A run reads the image's page, lets each step change it in turn, collects the
// readers' scripted results and hands back a result image that owns the page it made.

#include "image_engine/chain.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "image_engine/images.h"
#include "image_engine/page_play.h"
#include "image_engine/results.h"
#include "image_engine/settings_text.h"
#include "image_engine/steps.h"
#include "platform/critical_section.h"

namespace engine {
namespace {

using namespace image_engine;
namespace Place = EnginePlace;

const EngineClass CHAIN{CLSID_EngineChain, "chain"};

constexpr long FIRST_POSITION = 1;

class EngineChain final : public EngineObject<EngineObjectBase, IEngineChain> {
public:
    EngineChain() : EngineObject(CHAIN) {}

    HRESULT STDMETHODCALLTYPE get_StepCount(long* count) override {
        return Call(Place::CHAIN_STEP_COUNT, {}, [&](CallNote& note) -> HRESULT {
            if (count == nullptr) return E_POINTER;
            std::lock_guard guard(m_lock);
            *count = static_cast<long>(m_steps.size());
            note.value = *count;
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE InsertStep(IUnknown* step, long position) override {
        return Call(Place::CHAIN_INSERT_STEP, {position}, [&](CallNote& note) -> HRESULT {
            if (step == nullptr) return E_POINTER;
            Ref<StepObject> inserted = EngineObjectOf<StepObject>(step);
            if (!inserted) return E_INVALIDARG;
            note.other = inserted->Serial();
            std::lock_guard guard(m_lock);
            if (position < FIRST_POSITION || static_cast<size_t>(position) > m_steps.size() + 1)
                return E_INVALIDARG;
            m_steps.insert(m_steps.begin() + (position - FIRST_POSITION), std::move(inserted));
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE get_Settings(BSTR* text) override {
        return Call(Place::CHAIN_SETTINGS, {}, [&](CallNote& note) -> HRESULT {
            if (text == nullptr) return E_POINTER;
            std::lock_guard guard(m_lock);
            note.text = SettingsText();
            *text = MakeBstr(note.text);
            return S_OK;
        });
    }

    // A chain's settings text replaces the chain; any other text is the host's filter
    // parameters, kept beside the steps.
    HRESULT STDMETHODCALLTYPE LoadSettings(BSTR text) override {
        CallNote note;
        note.input = text;
        return Call(Place::CHAIN_LOAD_SETTINGS, std::move(note), [&](CallNote&) -> HRESULT {
            const std::wstring loaded = TextOf(text);
            if (!IsSettingsText(loaded)) {
                std::lock_guard guard(m_lock);
                m_parameters = loaded;
                return S_OK;
            }
            std::optional<ChainSettings> settings = ReadSettings(loaded);
            if (!settings) return E_INVALIDARG;
            std::vector<Ref<StepObject>> steps;
            for (StepSettings& step : settings->steps) {
                Ref<StepObject> made(step.stepClass->create(*step.stepClass));
                made->SetValues(std::move(step.values));
                steps.push_back(std::move(made));
            }
            std::lock_guard guard(m_lock);
            m_steps = std::move(steps);
            m_parameters = std::move(settings->parameters);
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE Run(IEngineImage* image, IEngineImage** result) override {
        return Call(Place::CHAIN_RUN, {}, [&](CallNote& note) -> HRESULT {
            if (image == nullptr || result == nullptr) return E_POINTER;
            *result = nullptr;
            Ref<ImageObject> source = EngineObjectOf<ImageObject>(image);
            if (!source) return E_INVALIDARG;
            note.other = source->Serial();
            const uint32_t page = source->PageImage();
            if (page == 0) return E_UNEXPECTED;

            std::lock_guard guard(m_lock);
            note.text = SettingsText();
            PlayedPage played;
            if (ReadPageImage(page, &played) != 0) return E_FAIL;
            for (const Ref<StepObject>& step : m_steps) step->Apply(played);
            Ref<IResultCollection> results = MakeResults(ReaderKinds());
            uint32_t made = 0;
            if (MakePageImage(played, &made) != 0) return E_FAIL;
            *result = MakeResultImage(made, std::move(results), Serial()).Detach();
            return S_OK;
        });
    }

private:
    // Callers hold m_lock.
    std::wstring SettingsText() const {
        ChainSettings settings;
        for (const Ref<StepObject>& step : m_steps) settings.steps.push_back({&step->Step(), step->Values()});
        settings.parameters = m_parameters;
        return WriteSettings(settings);
    }

    // The kinds of the chain's readers, in the chain's order, each once.
    std::vector<ReaderKind> ReaderKinds() const {
        std::vector<ReaderKind> kinds;
        for (const Ref<StepObject>& step : m_steps) {
            const ReaderKind kind = step->Step().reader;
            if (kind != ReaderKind::None && std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
                kinds.push_back(kind);
            }
        }
        return kinds;
    }

    CriticalSection m_lock;
    std::vector<Ref<StepObject>> m_steps;
    std::wstring m_parameters;
};

}  // namespace

EngineObjectBase* CreateChain() { return new EngineChain(); }

const EngineClass& ChainClass() { return CHAIN; }

}  // namespace engine
