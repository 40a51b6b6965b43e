// What the detection filters found on a page, as messages ahead of the page they were found on.

#include <cwchar>
#include <functional>
#include <iterator>

#include "pipeline/filters/ip/ip_filters.h"
#include "pipeline/filters/ip/recognition_tags.h"
#include "pipeline/ip_manager.h"

using namespace image_engine;

namespace {

// The engine's values 1 to 4 of a barcode: its position, then two more.
constexpr uint16_t ENGINE_VALUE_TAGS[] = {TagId::BarDataXPosition, TagId::BarDataYPosition,
                                          TagId::BarDataValue3, TagId::BarDataValue4};

// This kind is compared exactly, while the patch code's kind below is compared without regard to
// case.
constexpr const wchar_t* KIND_BARCODE = L"Barcode";
constexpr const wchar_t* KIND_PATCHCODE = L"Patchcode";

// Calls `visit` with each item of the run's results and its kind; an item that cannot be read
// is left out.
void ForEachResult(IEngineImage& result, const std::function<void(IResultItem&, const wchar_t*)>& visit) {
    EngineRef<IResultCollection> results;
    CheckEngine(result.get_Results(results.Out()), IID_IEngineImage);
    // A run that succeeds without a collection counts as a run that found nothing.
    if (!results) return;
    long count = 0;
    CheckEngine(results->get_Count(&count), IID_IResultCollection);
    // The collection counts from 1, so a count of 3 reads items 1, 2 and 3.
    for (long index = 1; index <= count; ++index) {
        EngineRef<IResultItem> item;
        if (FAILED(results->get_Item(index, item.Out())) || !item) continue;
        EngineText kind;
        if (FAILED(item->get_Kind(kind.Out())) || !kind.Get()) continue;
        // The item and its kind text are released at the end of this pass, so a visitor must not
        // keep either.
        visit(*item.Get(), kind.Get());
    }
}

}  // namespace

// Each barcode sends its type if known, its text, its four values and last the ready notice. The
// notice closes the set, so tags put after it would fall to the next barcode.
int32_t CBinaryBarcodeDetectionV2Filter::ReadResults(IEngineImage& result) {
    ForEachResult(result, [this](IResultItem& item, const wchar_t* kind) {
        if (std::wcscmp(kind, KIND_BARCODE) != 0) return;
        EngineVariant value;
        // The value must hold an object, since the barcode's details are read through an
        // interface. A null object is possible even when the conversion succeeds, hence the last
        // test.
        if (FAILED(item.get_Value(&value.value)) || !value.ChangeTo(VT_UNKNOWN) || !V_UNKNOWN(&value.value))
            return;
        EngineRef<IBarcodeResult> barcode;
        if (FAILED(V_UNKNOWN(&value.value)
                       ->QueryInterface(IID_IBarcodeResult, reinterpret_cast<void**>(barcode.Out()))) ||
            !barcode) {
            return;
        }
        long mask = 0;
        barcode->get_TypeMask(&mask);
        // A mask with no matching type only drops the type tag; the text, values and notice still
        // go out.
        if (const auto type = IsisBarcodeTypeOf(static_cast<uint32_t>(mask))) {
            PutBuffer(std::make_unique<SDKMsgTagLongC>(TagId::BarDataType, static_cast<int32_t>(*type)));
        }
        EngineText text;
        barcode->get_Text(text.Out());
        PutBuffer(std::make_unique<SDKMsgTagAsciiC>(TagId::BarDataText, text.Ansi().c_str()));
        // Starting from zero means a value the engine does not fill in is sent as 0. The indexes
        // must stay in step with ENGINE_VALUE_TAGS.
        long values[std::size(ENGINE_VALUE_TAGS)] = {};
        barcode->get_Value1(&values[0]);
        barcode->get_Value2(&values[1]);
        barcode->get_Value3(&values[2]);
        barcode->get_Value4(&values[3]);
        for (size_t i = 0; i < std::size(values); ++i) {
            PutBuffer(std::make_unique<SDKMsgTagLongC>(ENGINE_VALUE_TAGS[i], values[i]));
        }
        PutBuffer(std::make_unique<SDKMsgBardataReadyC>());
    });
    return 0;
}

int32_t CBinaryPatchcodeDetectionFilter::ReadResults(IEngineImage& result) {
    ForEachResult(result, [this](IResultItem& item, const wchar_t* kind) {
        if (_wcsicmp(kind, KIND_PATCHCODE) != 0) return;
        EngineVariant value;
        if (FAILED(item.get_Value(&value.value)) || !value.ChangeTo(VT_BSTR) || !V_BSTR(&value.value)) return;
        // An empty string yields its terminator here, which matches no mark.
        const wchar_t mark = V_BSTR(&value.value)[0];
        // A value starting with 'T' sends type 11 and "PATCHT". A first character outside the
        // table, a lower-case 't' included, sends nothing. The marks are distinct, so one item
        // sends at most one set.
        for (const PatchcodeKind& patchcode : PATCHCODE_KINDS) {
            if (patchcode.mark != mark) continue;
            PutBuffer(std::make_unique<SDKMsgTagLongC>(TagId::BarDataType, patchcode.type));
            PutBuffer(std::make_unique<SDKMsgTagAsciiC>(TagId::BarDataText, patchcode.text));
            PutBuffer(std::make_unique<SDKMsgBardataReadyC>());
        }
    });
    return 0;
}
