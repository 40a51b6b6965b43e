#pragma once
// The steps of an engine chain. Each step keeps the values the driver put into its methods, in
// the order they came, with the method's place: they make its part of the chain's settings text,
// and a chain rebuilt from that text gets them back. What each step does to a page is written in
// image_engine_standin.h.

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image_engine/engine_object.h"
#include "image_engine/page_play.h"
#include "platform/critical_section.h"

namespace engine {

// What a step reads of a page, if anything: the kind of its result items.
enum class ReaderKind { None, Barcode, Patchcode };

// One value put into a step's method.
struct StepValue {
    int32_t place;
    bool isText;
    int64_t number;
    std::wstring text;

    bool operator==(const StepValue&) const = default;
};

class StepObject;

struct StepClass {
    EngineClass engineClass;
    ReaderKind reader;
    StepObject* (*create)(const StepClass& stepClass);  // a new step, holding one reference
};

class StepObject : public EngineObjectBase {
public:
    explicit StepObject(const StepClass& stepClass);

    const StepClass& Step() const { return m_step; }
    std::vector<StepValue> Values() const;
    // For a step rebuilt from a settings text: the values it was given there, not recorded as calls.
    void SetValues(std::vector<StepValue> values);

    // What the step does to a page when a chain runs.
    virtual void Apply(PlayedPage& /*page*/) const {}

protected:
    HRESULT PutNumber(int32_t place, int64_t value);
    HRESULT PutText(int32_t place, BSTR text);
    HRESULT PutVariant(int32_t place, const VARIANT& value);  // a text, or what changes into one

private:
    const StepClass& m_step;
    mutable CriticalSection m_lock;
    std::vector<StepValue> m_values;
};

std::span<const StepClass> StepClasses();
const StepClass* FindStepClass(std::wstring_view name);

}  // namespace engine
