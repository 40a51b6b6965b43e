// The steps of the engine: each records what the driver puts into it, and black-border removal
// whitens the scripted frame of a page.

#include "image_engine/steps.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "image_engine/engine_state.h"

namespace engine {

using namespace image_engine;
namespace Place = EnginePlace;

StepObject::StepObject(const StepClass& stepClass)
    : EngineObjectBase(stepClass.engineClass), m_step(stepClass) {}

std::vector<StepValue> StepObject::Values() const {
    std::lock_guard guard(m_lock);
    return m_values;
}

void StepObject::SetValues(std::vector<StepValue> values) {
    std::lock_guard guard(m_lock);
    m_values = std::move(values);
}

HRESULT StepObject::PutNumber(int32_t place, int64_t value) {
    return Call(place, {value}, [&](CallNote&) {
        std::lock_guard guard(m_lock);
        m_values.push_back({place, false, value, {}});
        return S_OK;
    });
}

HRESULT StepObject::PutText(int32_t place, BSTR text) {
    CallNote note;
    note.input = text;
    return Call(place, std::move(note), [&](CallNote&) {
        std::lock_guard guard(m_lock);
        m_values.push_back({place, true, 0, TextOf(text)});
        return S_OK;
    });
}

HRESULT StepObject::PutVariant(int32_t place, const VARIANT& value) {
    return Call(place, {}, [&](CallNote& note) -> HRESULT {
        VARIANT text;
        VariantInit(&text);
        const HRESULT changed = VariantChangeType(&text, const_cast<VARIANT*>(&value), 0, VT_BSTR);
        if (FAILED(changed)) return changed;
        struct Clear {
            VARIANT& variant;
            ~Clear() { VariantClear(&variant); }
        } clear{text};
        note.text = TextOf(V_BSTR(&text));
        std::lock_guard guard(m_lock);
        m_values.push_back({place, true, 0, note.text});
        return S_OK;
    });
}

namespace {

// A step of the given interfaces.
template <class... Interfaces>
class Step : public EngineObject<StepObject, Interfaces...> {
public:
    using EngineObject<StepObject, Interfaces...>::EngineObject;
};

class DeskewStep final : public Step<IDeskewStep> {
public:
    using Step::Step;
    HRESULT STDMETHODCALLTYPE put_Enabled(long on) override { return PutNumber(Place::DESKEW_ENABLED, on); }
    HRESULT STDMETHODCALLTYPE put_FillColor(long rgb) override {
        return PutNumber(Place::DESKEW_FILL_COLOR, rgb);
    }
    HRESULT STDMETHODCALLTYPE put_Direction(long code) override {
        return PutNumber(Place::DESKEW_DIRECTION, code);
    }
};

class BlackBorderStep final : public Step<IBlackBorderStep> {
public:
    using Step::Step;
    HRESULT STDMETHODCALLTYPE put_Mode(long mode) override {
        return PutNumber(Place::BLACK_BORDER_MODE, mode);
    }
    HRESULT STDMETHODCALLTYPE put_ColorThreshold(short value) override {
        return PutNumber(Place::BLACK_BORDER_COLOR_THRESHOLD, value);
    }
    HRESULT STDMETHODCALLTYPE put_GreyThreshold(short value) override {
        return PutNumber(Place::BLACK_BORDER_GREY_THRESHOLD, value);
    }
    HRESULT STDMETHODCALLTYPE put_ColorContrast(short value) override {
        return PutNumber(Place::BLACK_BORDER_COLOR_CONTRAST, value);
    }
    HRESULT STDMETHODCALLTYPE put_GreyContrast(short value) override {
        return PutNumber(Place::BLACK_BORDER_GREY_CONTRAST, value);
    }

    // Finding a border is a product in itself: the frame's width is scripted.
    void Apply(PlayedPage& page) const override { WhitenFrame(page, BorderWidth()); }
};

template <class Interface>
class Reader final : public Step<Interface> {
public:
    using Step<Interface>::Step;
    HRESULT STDMETHODCALLTYPE LoadParameters(BSTR text) override {
        return this->PutText(Place::READER_LOAD_PARAMETERS, text);
    }
};

class BarcodeReader2 final : public Step<IBarcodeReader2> {
public:
    using Step::Step;
    HRESULT STDMETHODCALLTYPE LoadParameters(BSTR text) override {
        return PutText(Place::READER_LOAD_PARAMETERS, text);
    }
    HRESULT STDMETHODCALLTYPE put_TypeMask(LONGLONG mask) override {
        return PutNumber(Place::BARCODE2_TYPE_MASK, mask);
    }
    HRESULT STDMETHODCALLTYPE put_Orientation(LONGLONG orientation) override {
        return PutNumber(Place::BARCODE2_ORIENTATION, orientation);
    }
    HRESULT STDMETHODCALLTYPE put_DecodeSymbol(long on) override {
        return PutNumber(Place::BARCODE2_DECODE_SYMBOL, on);
    }
    HRESULT STDMETHODCALLTYPE put_UseChecksum(long on) override {
        return PutNumber(Place::BARCODE2_USE_CHECKSUM, on);
    }
    HRESULT STDMETHODCALLTYPE put_Mode(long mode) override { return PutNumber(Place::BARCODE2_MODE, mode); }
};

class PatchcodeReader final : public Step<IPatchcodeReader, IPatchcodeDefaults> {
public:
    using Step::Step;
    HRESULT STDMETHODCALLTYPE LoadParameters(BSTR text) override {
        return PutText(Place::READER_LOAD_PARAMETERS, text);
    }
    HRESULT STDMETHODCALLTYPE get_DefaultParameters(BSTR* text) override {
        return Call(Place::PATCHCODE_DEFAULTS, {}, [&](CallNote& note) -> HRESULT {
            if (text == nullptr) return E_POINTER;
            note.text = PATCHCODE_DEFAULT_PARAMETERS;
            *text = MakeBstr(note.text);
            return S_OK;
        });
    }
};

// Dilation and erosion share their methods.
template <class Interface>
class MorphologyStep final : public Step<Interface> {
public:
    using Step<Interface>::Step;
    HRESULT STDMETHODCALLTYPE put_Direction(long value) override {
        return this->PutNumber(Place::MORPHOLOGY_DIRECTION, value);
    }
    HRESULT STDMETHODCALLTYPE put_PassCount(long value) override {
        return this->PutNumber(Place::MORPHOLOGY_PASS_COUNT, value);
    }
};

class LineRemovalStep final : public Step<ILineRemovalStep> {
public:
    using Step::Step;
    HRESULT STDMETHODCALLTYPE put_Mode(long flag) override { return PutNumber(Place::LINE_MODE, flag); }
    HRESULT STDMETHODCALLTYPE put_HorizontalEnable(long on) override {
        return PutNumber(Place::LINE_HORIZONTAL_ENABLE, on);
    }
    HRESULT STDMETHODCALLTYPE put_HorizontalStraight(long on) override {
        return PutNumber(Place::LINE_HORIZONTAL_STRAIGHT, on);
    }
    HRESULT STDMETHODCALLTYPE put_VerticalEnable(long on) override {
        return PutNumber(Place::LINE_VERTICAL_ENABLE, on);
    }
    HRESULT STDMETHODCALLTYPE put_VerticalStraight(long on) override {
        return PutNumber(Place::LINE_VERTICAL_STRAIGHT, on);
    }
    HRESULT STDMETHODCALLTYPE put_HorizontalMinLength(VARIANT text) override {
        return PutVariant(Place::LINE_HORIZONTAL_MIN_LENGTH, text);
    }
    HRESULT STDMETHODCALLTYPE put_HorizontalMaxGap(VARIANT text) override {
        return PutVariant(Place::LINE_HORIZONTAL_MAX_GAP, text);
    }
    HRESULT STDMETHODCALLTYPE put_VerticalMinLength(VARIANT text) override {
        return PutVariant(Place::LINE_VERTICAL_MIN_LENGTH, text);
    }
    HRESULT STDMETHODCALLTYPE put_VerticalMaxGap(VARIANT text) override {
        return PutVariant(Place::LINE_VERTICAL_MAX_GAP, text);
    }
};

class NoiseRemovalStep final : public Step<INoiseRemovalStep> {
public:
    using Step::Step;
    HRESULT STDMETHODCALLTYPE put_MaxWidth(VARIANT text) override {
        return PutVariant(Place::NOISE_MAX_WIDTH, text);
    }
    HRESULT STDMETHODCALLTYPE put_MaxHeight(VARIANT text) override {
        return PutVariant(Place::NOISE_MAX_HEIGHT, text);
    }
    HRESULT STDMETHODCALLTYPE put_MinSeparation(VARIANT text) override {
        return PutVariant(Place::NOISE_MIN_SEPARATION, text);
    }
    HRESULT STDMETHODCALLTYPE put_MaxAreaPercent(short percent) override {
        return PutNumber(Place::NOISE_MAX_AREA_PERCENT, percent);
    }
};

class SmoothingStep final : public Step<ISmoothingStep> {
public:
    using Step::Step;
    HRESULT STDMETHODCALLTYPE put_Options(long options) override {
        return PutNumber(Place::SMOOTHING_OPTIONS, options);
    }
};

// Border, halftone and hole removal and skeleton take no values.
template <class Interface>
class PlainStep final : public Step<Interface> {
public:
    using Step<Interface>::Step;
};

template <class Object>
StepObject* Make(const StepClass& stepClass) {
    return new Object(stepClass);
}

const StepClass STEP_CLASSES[] = {
    {{CLSID_DeskewStep, "deskew"}, ReaderKind::None, &Make<DeskewStep>},
    {{CLSID_BlackBorderStep, "black-border"}, ReaderKind::None, &Make<BlackBorderStep>},
    {{CLSID_BarcodeReader, "barcode"}, ReaderKind::Barcode, &Make<Reader<IBarcodeReader>>},
    {{CLSID_BarcodeReader2, "barcode2"}, ReaderKind::Barcode, &Make<BarcodeReader2>},
    {{CLSID_PatchcodeReader, "patchcode"}, ReaderKind::Patchcode, &Make<PatchcodeReader>},
    {{CLSID_BorderRemovalStep, "border-removal"}, ReaderKind::None, &Make<PlainStep<IBorderRemovalStep>>},
    {{CLSID_DilationStep, "dilation"}, ReaderKind::None, &Make<MorphologyStep<IDilationStep>>},
    {{CLSID_ErosionStep, "erosion"}, ReaderKind::None, &Make<MorphologyStep<IErosionStep>>},
    {{CLSID_HalftoneRemovalStep, "halftone-removal"},
     ReaderKind::None,
     &Make<PlainStep<IHalftoneRemovalStep>>},
    {{CLSID_HoleRemovalStep, "hole-removal"}, ReaderKind::None, &Make<PlainStep<IHoleRemovalStep>>},
    {{CLSID_LineRemovalStep, "line-removal"}, ReaderKind::None, &Make<LineRemovalStep>},
    {{CLSID_NoiseRemovalStep, "noise-removal"}, ReaderKind::None, &Make<NoiseRemovalStep>},
    {{CLSID_SkeletonStep, "skeleton"}, ReaderKind::None, &Make<PlainStep<ISkeletonStep>>},
    {{CLSID_SmoothingStep, "smoothing"}, ReaderKind::None, &Make<SmoothingStep>},
};

}  // namespace

std::span<const StepClass> StepClasses() { return STEP_CLASSES; }

const StepClass* FindStepClass(std::wstring_view name) {
    const auto found =
        std::find_if(std::begin(STEP_CLASSES), std::end(STEP_CLASSES), [&](const StepClass& step) {
            return std::equal(name.begin(), name.end(), step.engineClass.name,
                              step.engineClass.name + strlen(step.engineClass.name),
                              [](wchar_t a, char b) { return a == static_cast<unsigned char>(b); });
        });
    return found == std::end(STEP_CLASSES) ? nullptr : found;
}

}  // namespace engine
