// Result collections, their items and barcode results, made from scripted answers.

#include "image_engine/results.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "image_engine/engine_state.h"

namespace engine {
namespace {

using namespace image_engine;
namespace Place = EnginePlace;

// Turns scripted text answers into COM result objects and serves them to callers. MakeResults
// fetches an answer for each reader kind the chain holds, splits it at '|' and wraps each part in
// a ResultItem, whose VARIANT holds either a BarcodeResult or a string; the items end up in one
// ResultCollection. Ownership moves along that path: a new value belongs to its VARIANT, then to
// the item, which clears it when destroyed. The objects' contents stay as they were built, and
// every getter runs its work through Call with the place that names it.
const EngineClass RESULT_COLLECTION{IID_IResultCollection, "results"};
const EngineClass RESULT_ITEM{IID_StandinResultItem, "result item"};
const EngineClass BARCODE_RESULT{IID_IBarcodeResult, "barcode result"};

constexpr char ITEM_SEPARATOR = '|';
constexpr char FIELD_SEPARATOR = ';';
constexpr char VALUE_SEPARATOR = ',';
constexpr size_t BARCODE_VALUES = 4;

struct ScriptedBarcode {
    uint32_t typeMask = 0;
    std::wstring text;
    std::array<int32_t, BARCODE_VALUES> values{};
};

// Empty parts in the middle are kept, but an empty text gives no parts and a separator at the end
// adds none: "a||b" gives a, an empty part and b, while "a|" gives just a.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator)) parts.push_back(part);
    return parts;
}

std::wstring Widen(const std::string& text) {
    // MultiByteToWideChar fails for a length of 0, so empty text is answered before it.
    if (text.empty()) return {};
    // The first call measures and the second converts; as the length is passed, no terminating
    // null is counted.
    const int characters =
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(characters), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), characters);
    return wide;
}

// "type mask;text;value 1,value 2,value 3,value 4"; missing fields are 0 or empty.
ScriptedBarcode ParseBarcode(const std::string& item) {
    // "0x10;;7,8" gives type mask 16, an empty text and the values 7, 8, 0, 0. Base 0 lets numbers
    // be decimal, hexadecimal with 0x or octal with a leading 0, and values after the fourth are
    // ignored.
    ScriptedBarcode barcode;
    const std::vector<std::string> fields = Split(item, FIELD_SEPARATOR);
    if (!fields.empty()) barcode.typeMask = static_cast<uint32_t>(strtoul(fields[0].c_str(), nullptr, 0));
    if (fields.size() > 1) barcode.text = Widen(fields[1]);
    if (fields.size() > 2) {
        const std::vector<std::string> values = Split(fields[2], VALUE_SEPARATOR);
        for (size_t i = 0; i < values.size() && i < BARCODE_VALUES; ++i) {
            barcode.values[i] = static_cast<int32_t>(strtol(values[i].c_str(), nullptr, 0));
        }
    }
    return barcode;
}

class BarcodeResult final : public EngineObject<EngineObjectBase, IBarcodeResult> {
public:
    explicit BarcodeResult(ScriptedBarcode barcode)
        : EngineObject(BARCODE_RESULT), m_barcode(std::move(barcode)) {}

    HRESULT STDMETHODCALLTYPE get_Text(BSTR* text) override {
        return Call(Place::BARCODE_TEXT, {}, [&](CallNote& note) -> HRESULT {
            if (text == nullptr) return E_POINTER;
            note.text = m_barcode.text;
            *text = MakeBstr(m_barcode.text);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_TypeMask(long* mask) override {
        return Answer(Place::BARCODE_TYPE_MASK, static_cast<long>(m_barcode.typeMask), mask);
    }
    HRESULT STDMETHODCALLTYPE get_Value1(long* value) override { return AnswerValue(0, value); }
    HRESULT STDMETHODCALLTYPE get_Value2(long* value) override { return AnswerValue(1, value); }
    HRESULT STDMETHODCALLTYPE get_Value3(long* value) override { return AnswerValue(2, value); }
    HRESULT STDMETHODCALLTYPE get_Value4(long* value) override { return AnswerValue(3, value); }

private:
    HRESULT AnswerValue(size_t index, long* value) {
        // Relies on the places of the four values being consecutive from BARCODE_VALUE1: index 2
        // is place BARCODE_VALUE1 + 2.
        return Answer(Place::BARCODE_VALUE1 + static_cast<int32_t>(index), m_barcode.values[index], value);
    }
    HRESULT Answer(int32_t place, long answer, long* value) {
        return Call(place, {answer}, [&](CallNote&) -> HRESULT {
            if (value == nullptr) return E_POINTER;
            *value = answer;
            return S_OK;
        });
    }

    const ScriptedBarcode m_barcode;
};

class ResultItem final : public EngineObject<EngineObjectBase, IResultItem> {
public:
    // The item takes over `value`.
    ResultItem(const char* kind, VARIANT value)
        : EngineObject(RESULT_ITEM), m_kind(Widen(kind)), m_value(value) {}
    ~ResultItem() override { VariantClear(&m_value); }

    HRESULT STDMETHODCALLTYPE get_Kind(BSTR* kind) override {
        return Call(Place::ITEM_KIND, {}, [&](CallNote& note) -> HRESULT {
            if (kind == nullptr) return E_POINTER;
            note.text = m_kind;
            *kind = MakeBstr(m_kind);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_Value(VARIANT* value) override {
        return Call(Place::ITEM_VALUE, {}, [&](CallNote& note) -> HRESULT {
            if (value == nullptr) return E_POINTER;
            // The caller's VARIANT may hold garbage, so it is initialised, not cleared;
            // VariantCopy would otherwise try to free its old content.
            VariantInit(value);
            if (V_VT(&m_value) == VT_BSTR) note.text = TextOf(V_BSTR(&m_value));
            if (V_VT(&m_value) == VT_DISPATCH) {
                if (Ref<EngineObjectBase> barcode = EngineObjectOf<EngineObjectBase>(V_DISPATCH(&m_value))) {
                    note.other = barcode->Serial();
                }
            }
            // Copies the string or adds a reference to the object, so the caller's copy can
            // outlive the item and must be cleared by the caller.
            return VariantCopy(value, &m_value);
        });
    }

private:
    const std::wstring m_kind;
    VARIANT m_value;
};

class ResultCollection final : public EngineObject<EngineObjectBase, IResultCollection> {
public:
    explicit ResultCollection(std::vector<Ref<ResultItem>> items)
        : EngineObject(RESULT_COLLECTION), m_items(std::move(items)) {}

    HRESULT STDMETHODCALLTYPE get_Item(long index, IResultItem** item) override {
        return Call(Place::COLLECTION_ITEM, {index}, [&](CallNote& note) -> HRESULT {
            if (item == nullptr) return E_POINTER;
            *item = nullptr;
            // Indexes start at 1: with two items, 1 and 2 are answered, while 0 and 3 give
            // E_INVALIDARG and a null item.
            if (index < 1 || static_cast<size_t>(index) > m_items.size()) return E_INVALIDARG;
            // The stored Ref stays in the collection; a copy of it is detached below to give the
            // caller a reference of its own.
            const Ref<ResultItem>& found = m_items[static_cast<size_t>(index) - 1];
            note.other = found->Serial();
            *item = Ref<ResultItem>(found).Detach();
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_Count(long* count) override {
        const long items = static_cast<long>(m_items.size());
        return Call(Place::COLLECTION_COUNT, {items}, [&](CallNote&) -> HRESULT {
            if (count == nullptr) return E_POINTER;
            *count = items;
            return S_OK;
        });
    }

private:
    const std::vector<Ref<ResultItem>> m_items;
};

// An item that takes over `value`; the value is cleared when no item can be made.
Ref<ResultItem> MakeItem(const char* kind, VARIANT value) {
    try {
        return Ref<ResultItem>(new ResultItem(kind, value));
    } catch (...) {
        // The item's constructor did not finish, so its destructor will not run and the value has
        // to be freed here.
        VariantClear(&value);
        throw;
    }
}

Ref<ResultItem> BarcodeItem(const std::string& answer) {
    Ref<BarcodeResult> barcode(new BarcodeResult(ParseBarcode(answer)));
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = VT_DISPATCH;
    // The reference moves into the VARIANT, which MakeItem passes on or clears.
    V_DISPATCH(&value) = barcode.Detach();
    return MakeItem(ENGINE_KIND_BARCODE, value);
}

Ref<ResultItem> PatchcodeItem(const std::string& answer) {
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = VT_BSTR;
    // The whole part is the text; semicolons and commas have no meaning here.
    V_BSTR(&value) = MakeBstr(Widen(answer));
    return MakeItem(ENGINE_KIND_PATCHCODE, value);
}

void AddAnswer(const char* kind, Ref<ResultItem> (*makeItem)(const std::string&),
               std::vector<Ref<ResultItem>>* items) {
    // An empty answer adds no items, and "A|B" adds two for the one run.
    for (const std::string& answer : Split(ScriptedAnswer(kind, NextRun(kind)), ITEM_SEPARATOR)) {
        items->push_back(makeItem(answer));
    }
}

}  // namespace

Ref<IResultCollection> MakeResults(std::span<const ReaderKind> kinds) {
    std::vector<Ref<ResultItem>> items;
    const auto holds = [&](ReaderKind kind) {
        return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    };
    // The order is fixed here, whatever the order of `kinds`, and a kind listed twice still counts
    // once.
    if (holds(ReaderKind::Barcode)) AddAnswer(ENGINE_KIND_BARCODE, &BarcodeItem, &items);
    if (holds(ReaderKind::Patchcode)) AddAnswer(ENGINE_KIND_PATCHCODE, &PatchcodeItem, &items);
    return Ref<IResultCollection>(new ResultCollection(std::move(items)));
}

}  // namespace engine
