// The imprinter example text: a model's imprinter template with its codes expanded, as the
// model's own tags expand them.

#include <cstring>
#include <string>

#include "core/driver_base.h"
#include "core/isis_tag_ids.h"
#include "core/log/log.h"
#include "core/tags/tag_base.h"

namespace {

constexpr size_t EXAMPLE_TEXT_LIMIT = 8191;
// A code whose text holds the code again would be expanded for ever; no real template needs
// anywhere near this many expansions.
constexpr int MAX_EXPANSIONS = 1000;

constexpr char CODE_MARK = '#';
constexpr char CODE_BRACKET = '%';
constexpr char COUNTER_CODE_LETTER = 'C';  // "%C...%": a counter code

bool IsCounterCode(const std::string& code) { return code.size() > 1 && code[1] == COUNTER_CODE_LETTER; }

// Replaces each code of `text` that the code tag accepts by the code text, numbering the
// counter codes in the order they are met.
std::string ExpandCodes(std::string text, SDKTagBaseC& codeTag, SDKTagBaseC& codeText, SDKTagBaseC* counter) {
    if (text.size() > EXAMPLE_TEXT_LIMIT) text.resize(EXAMPLE_TEXT_LIMIT);
    int32_t counterNumber = 0;
    std::string code;
    // Positions are kept as offsets, since an expansion moves the text.
    const char* next = SDKDriverBaseC::GetNextCode(text.c_str(), code);
    for (int expansions = 0; next && expansions < MAX_EXPANSIONS;) {
        size_t resume = static_cast<size_t>(next - text.c_str());
        codeTag.SetAscii(code.c_str());
        if (codeTag.GetAscii() == code) {
            if (IsCounterCode(code) && counter) counter->SetLong(0, counterNumber++);
            const std::string replacement = codeText.GetAscii();
            if (text.size() - code.size() + replacement.size() > EXAMPLE_TEXT_LIMIT) break;
            text.replace(text.find(code), code.size(), replacement);
            ++expansions;
            resume = 0;  // codes inside a replacement are expanded too
        } else if (code[0] == CODE_BRACKET) {
            resume -= 1;  // an unknown "%" code: its closing "%" may open the next code
        }
        // An unknown "#" is passed over.
        next = SDKDriverBaseC::GetNextCode(text.c_str() + resume, code);
    }
    return text;
}

}  // namespace

const char* SDKDriverBaseC::GetNextCode(const char* text, std::string& code) {
    SDKPrint("GetNextCode Enter, str = %s\n", text ? text : "(null)");
    if (!text) {
        SDKPrint("GetNextCode exit A, return 0.");
        return nullptr;
    }
    const char* open = std::strchr(text, CODE_BRACKET);
    const char* mark = std::strchr(text, CODE_MARK);
    if (open && mark && mark < open) {
        code = CODE_MARK;
        SDKPrint("GetNextCode exit B: code = %s", code.c_str());
        return mark + 1;
    }
    if (open) {
        const char* close = std::strchr(open + 1, CODE_BRACKET);
        if (!close) {
            SDKPrint("GetNextCode exit E, return 0.");
            return nullptr;
        }
        code.assign(open, close + 1);
        SDKPrint("GetNextCode exit F: code = %s", code.c_str());
        return close + 1;
    }
    if (!mark) {
        SDKPrint("GetNextCode exit D, return 0.");
        return nullptr;
    }
    code = CODE_MARK;
    SDKPrint("GetNextCode exit C: code = %s", code.c_str());
    return mark + 1;
}

std::string SDKDriverBaseC::GetImprinterExampleString() {
    SDKPrint("GetImprinterExampleString enter.");
    SDKTagBaseC* templateTag = FindTag(TagId::ImprinterTemplate);
    SDKTagBaseC* codeTag = FindTag(TagId::ImprinterCode);
    SDKTagBaseC* codeText = FindTag(TagId::ImprinterCodeText);
    if (!templateTag || !codeTag || !codeText) {
        SDKPrint("GetImprinterExampleString exit A.");
        return {};
    }
    SDKTagBaseC* counter = FindTag(TagId::ImprinterCounter);

    // The expansion writes the code and counter tags; they get their values back however it ends.
    const std::string keptCode = codeTag->GetAscii();
    const int32_t keptCounter = counter ? counter->GetLong(0) : 0;
    auto putBack = [&] {
        codeTag->SetAscii(keptCode.c_str());
        if (counter) counter->SetLong(0, keptCounter);
    };
    std::string text;
    try {
        text = ExpandCodes(templateTag->GetAscii(), *codeTag, *codeText, counter);
    } catch (IsisError) {
        try {
            putBack();
        } catch (IsisError) {
        }
        throw;
    }
    putBack();
    SDKPrint("GetImprinterExampleString exit B, buf=%s", text.c_str());
    return text;
}
