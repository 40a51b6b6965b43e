// The tag and choice messages: each finds the tag, calls one of its operations or of its
// choice, and logs what it did. The dialogs and the framework set tags through the same
// operations, so they get the same side handling and logging as the host.

#include <windows.h>

#include <cstddef>
#include <cstring>

#include "core/choices/choice.h"
#include "core/driver_base.h"
#include "core/isis_tag_ids.h"
#include "core/log/log.h"
#include "core/scoped.h"
#include "core/tags/tag.h"
#include "core/tags/toolkit/config_1.h"
#include "core/text.h"

namespace {

// The choice of a tag; a tag that offers none is a fault of its class.
std::unique_ptr<SDKChoiceBaseC> RequireChoice(SDKTagBaseC& tag) {
    // The caller owns the choice. Used as a temporary, as in RequireChoice(*tag)->GetCount(), it
    // lives until the end of that statement, so only values may be kept from it, no pointers into
    // it.
    std::unique_ptr<SDKChoiceBaseC> choice = tag.GetChoice();
    if (!choice) Raise(PIX_ERR_SOFTWARE);
    return choice;
}

// Turns the address a host passes in lParam2 into a reference and raises PIX_ERR_PARAM for null.
// In an assignment such as Out<int32_t>(lParam2) = TagGetLong(id, index), the right side runs
// first, so an error of the tag wins over a null address, and nothing is written when the read
// raises.
template <class T>
T& Out(int32_t lParam2) {
    T* out = PointerOf<T>(lParam2);
    if (!out) Raise(PIX_ERR_PARAM);
    return *out;
}

// A rational as hosts pass it: numerator, then denominator.
struct HostRational {
    int32_t num;
    int32_t den;
};
// Host memory is read and written directly as this struct, so its size and field order are part of
// the message interface.
static_assert(sizeof(HostRational) == 8 && offsetof(HostRational, den) == 4);

void WriteRational(int32_t lParam2, SDKRatC value) { Out<HostRational>(lParam2) = {value.num, value.den}; }

// The image-format tags whose choices depend on another tag.
uint16_t AffectCount(uint16_t id) {
    // Each count must match the indexes AffectedTag tells apart: SamplesPerPixel has 3, so a host
    // asks for indexes 0, 1 and 2 and gets BitsPerSample, Compression and PhotoMetric.
    switch (id) {
        case TagId::BitsPerSample: return 2;
        case TagId::Compression: return 1;
        case TagId::SamplesPerPixel: return 3;
        default: return 0;
    }
}

uint16_t AffectedTag(uint16_t id, int32_t index) {
    using namespace TagId;
    // Index 0 is the fall-through answer of each row, so an index at or above AffectCount gives
    // that tag again: BitsPerSample with index 5 answers Compression. A tag that is not listed
    // answers 0.
    switch (id) {
        case BitsPerSample: return index == 1 ? PhotoMetric : Compression;
        case Compression: return PhotoMetric;
        case SamplesPerPixel: return index == 1 ? Compression : index == 2 ? PhotoMetric : BitsPerSample;
        default: return 0;
    }
}

// These numbers arrive from the host as the second half of lParam1 in the PIX_CHOICE_MODIFY
// messages, so they cannot be renumbered.
enum ModifyCode : int32_t {
    MODIFY_ADD_EXCLUDED = 1,
    MODIFY_REMOVE_EXCLUDED = 2,
    MODIFY_CLEAR_EXCLUDED = 3,
    MODIFY_ADD_ALLOWED = 4,
    MODIFY_REMOVE_ALLOWED = 5,
    MODIFY_CLEAR_ALLOWED = 6,
};

// False for the two clearing codes and for unknown codes, for which ModifyChoiceRational accepts a
// null address.
constexpr bool TakesValue(int32_t code) {
    return code == MODIFY_ADD_EXCLUDED || code == MODIFY_REMOVE_EXCLUDED || code == MODIFY_ADD_ALLOWED ||
           code == MODIFY_REMOVE_ALLOWED;
}

// A template because the long, rational and text tag classes offer the same six operations on
// different value types. An unknown code changes nothing, and the callers still answer 0. The
// clearing codes ignore the value, so callers may pass a placeholder with them.
template <class Tag, class Value>
void ModifyValueLists(Tag& tag, int32_t code, const Value& value) {
    switch (code) {
        case MODIFY_ADD_EXCLUDED: tag.AddExcludedValue(value); break;
        case MODIFY_REMOVE_EXCLUDED: tag.RemoveExcludedValue(value); break;
        case MODIFY_CLEAR_EXCLUDED: tag.ClearExcludedValues(); break;
        case MODIFY_ADD_ALLOWED: tag.AddAllowedValue(value); break;
        case MODIFY_REMOVE_ALLOWED: tag.RemoveAllowedValue(value); break;
        case MODIFY_CLEAR_ALLOWED: tag.ClearAllowedValues(); break;
        default: break;
    }
}

// Applies one operation to every tag that has values, ignoring what each raises.
template <class F>
void ForEachInitializedTag(const std::vector<SDKTagEntry>& table, F operation) {
    // The try stands inside the loop so that one tag that raises does not keep the rows after it
    // from being handled. Only IsisError is swallowed; other exceptions end the loop. Every row
    // must hold a tag, since the pointer is used without a test.
    for (const SDKTagEntry& row : table) {
        if (!row.tag->IsInitialized()) continue;
        try {
            operation(*row.tag);
        } catch (IsisError) {
        }
    }
}

// A host that asks about the scanner choice is given the real device list: the free text that
// spared the driver's own defaulting an enumeration ends with the host's first such message.
SDKTagBaseC* OfferingDeviceList(SDKTagBaseC* tag) {
    // Hands back the pointer it was given, so it can wrap a lookup, and does nothing for tags of
    // other classes. It has to run before the text, length, default or choice is read or written,
    // or that operation would still work with the free text. The loop over all tags in
    // TagSetDefault does not come through here, which keeps the driver's own defaulting from
    // ending that state.
    if (auto* scannerChoice = dynamic_cast<SDKTagConfig_1C*>(tag)) scannerChoice->StopAcceptingAnyText();
    return tag;
}

}  // namespace

// Answers 0 for a message it handled and nullopt for one that is not a tag message, so the caller
// can tell "done" from "not mine". Failures leave as a raised IsisError, not as a return value.
// The second half of lParam1 changes its meaning with the message: a value index, a choice index,
// the size of a text buffer, or a modify code.
std::optional<int32_t> SDKDriverBaseC::DispatchTagMessage(uint16_t message, int32_t lParam1, int32_t lParam2) {
    const uint16_t id = TagIdOf(lParam1);
    const uint16_t index = HighWordOf(lParam1);
    // Used only by the messages that read one choice. The others need the raw number, since a
    // buffer size or a modify code must not be treated as an index.
    const int32_t choiceIndex = NormalizeChoiceIndex(index);
    switch (message) {
        case PIX_TAG_GET_LONG: Out<int32_t>(lParam2) = TagGetLong(id, index); return 0;
        case PIX_TAG_GET_RATIONAL: WriteRational(lParam2, TagGetRational(id, index)); return 0;
        // The index is the buffer's size here. Unlike in the assignments above, the address is an
        // argument, so a null one raises before the tag is looked up.
        case PIX_TAG_GET_ASCII: TagGetAscii(id, index, &Out<char>(lParam2)); return 0;
        case PIX_TAG_GET_LENGTH: Out<uint16_t>(lParam2) = static_cast<uint16_t>(TagGetLength(id)); return 0;
        case PIX_TAG_GET_TWAIN_INFO: Out<uint32_t>(lParam2) = TagGetTwainInfo(id); return 0;
        // A null address is allowed and sets an empty text; TagSetAscii makes the replacement.
        case PIX_TAG_SET_ASCII: TagSetAscii(id, PointerOf<const char>(lParam2)); return 0;
        // The value itself travels in lParam2, not an address, so there is nothing to check for
        // null. PIX_TAG_SET_LENGTH works the same way.
        case PIX_TAG_SET_LONG: TagSetLong(id, index, lParam2); return 0;
        case PIX_TAG_SET_RATIONAL: {
            // Out serves an input here: it is wanted for its null check, and the host's pair is
            // only read.
            const HostRational& value = Out<HostRational>(lParam2);
            TagSetRational(id, index, value.num, value.den);
            return 0;
        }
        case PIX_TAG_SET_LENGTH: TagSetLength(id, lParam2); return 0;
        case PIX_TAG_GET_LONG_DEF: Out<int32_t>(lParam2) = TagGetLongDefault(id, index); return 0;
        case PIX_TAG_GET_RATIONAL_DEF: WriteRational(lParam2, TagGetRationalDefault(id, index)); return 0;
        case PIX_TAG_GET_ASCII_DEF: TagGetAsciiDefault(id, index, &Out<char>(lParam2)); return 0;
        case PIX_TAG_GET_LENGTH_DEF: Out<uint16_t>(lParam2) = static_cast<uint16_t>(TagGetLengthDefault(id)); return 0;
        case PIX_TAG_SET_DEFAULT: TagSetDefault(id); return 0;
        case PIX_TAG_GET_TYPE: Out<uint16_t>(lParam2) = static_cast<uint16_t>(GetType(id)); return 0;
        case PIX_TAG_SAVE_VALUE: TagSaveValue(id); return 0;
        case PIX_TAG_FLUSH_VALUE: TagFlushValue(id); return 0;
        case PIX_TAG_RESTORE_VALUE: TagRestoreValue(id); return 0;
        case PIX_TAG_GET_AFFECT_COUNT: Out<uint16_t>(lParam2) = TagGetAffectCount(id); return 0;
        case PIX_TAG_GET_AFFECT: Out<uint16_t>(lParam2) = TagGetAffect(id, index); return 0;
        case PIX_CHOICE_GET_COUNT: Out<uint16_t>(lParam2) = GetChoiceCount(id); return 0;
        case PIX_CHOICE_GET_LONG: Out<int32_t>(lParam2) = GetChoiceLong(id, choiceIndex); return 0;
        case PIX_CHOICE_GET_RATIONAL: WriteRational(lParam2, GetChoiceRational(id, choiceIndex)); return 0;
        case PIX_CHOICE_GET_ASCII: {
            // The host's buffer holds the length that PIX_CHOICE_GET_ASCII_LEN reported.
            const std::string text = GetChoiceAscii(id, choiceIndex);
            char& out = Out<char>(lParam2);
            // The added 1 copies the terminating null as well, which GetChoiceAsciiLen includes in
            // the length it reports.
            std::memcpy(&out, text.c_str(), text.size() + 1);
            return 0;
        }
        case PIX_CHOICE_GET_ASCII_LEN: Out<uint16_t>(lParam2) = GetChoiceAsciiLen(id, choiceIndex); return 0;
        case PIX_CHOICE_GET_FLAGS: Out<uint32_t>(lParam2) = GetChoiceFlags(id); return 0;
        case PIX_CHOICE_MODIFY_LONG: return ModifyChoiceLong(id, index, lParam2);
        case PIX_CHOICE_MODIFY_RATIONAL: {
            const HostRational* host = PointerOf<const HostRational>(lParam2);
            // A null address is passed on as null instead of being refused here, because only
            // ModifyChoiceRational knows whether the code and the tag need a value at all.
            const SDKRatC value = host ? SDKRatC::Exact(host->num, host->den) : SDKRatC();
            return ModifyChoiceRational(id, index, host ? &value : nullptr);
        }
        case PIX_CHOICE_MODIFY_ASCII: return ModifyChoiceAscii(id, index, PointerOf<const char>(lParam2));
        default: return std::nullopt;
    }
}

// Tag 0 is the enumeration of the published tags where a message gives it that meaning;
// everywhere else it names no tag (many unpublished tags keep id 0).
SDKTagBaseC* SDKDriverBaseC::GetMessageTag(uint32_t id) {
    // Only the low 16 bits name a tag, so 0x10000 counts as id 0 too. Callers use the result
    // without a null test; operations that must tolerate an unknown tag use FindMessageTag and
    // test for null.
    if (static_cast<uint16_t>(id) == 0) Raise(PIX_ERR_NOTAG);
    return GetTag(id);
}

SDKTagBaseC* SDKDriverBaseC::FindMessageTag(uint32_t id) {
    return static_cast<uint16_t>(id) == 0 ? nullptr : FindTag(id);
}

// Reads ----------------------------------------------------------------------------------

int32_t SDKDriverBaseC::TagGetLong(uint32_t id, int32_t index) {
    SDKPrintMask(LogMask::ISIS_MSG, "TagGetLong(wTagID=%d, wIndex=%d)\n", static_cast<int>(id & 0xFFFF), index);
    // With id 0 the index is a position among the published tags and the answer is a tag id. The
    // count rises only on rows whose id is not 0: for rows 0, 256, 0, 257, index 0 gives 256 and
    // index 1 gives 257.
    if ((id & 0xFFFF) == 0) {
        int32_t seen = 0;
        for (const SDKTagEntry& row : m_tagTable) {
            if (row.wTagID != 0 && seen++ == index) return row.wTagID;
        }
        // Reached when the index is not below the count that TagGetLength answers for id 0.
        Raise(PIX_ERR_PARAM);
    }
    SDKTagBaseC* tag = GetMessageTag(id);
    const int32_t value = tag->GetLong(index);
    SDKPrintMask(LogMask::ISIS_MSG, "TagGetLong(   %s Return=%ld (0x%08lx)\n", tag->GetName(), static_cast<long>(value),
                 static_cast<unsigned long>(value));
    return value;
}

int32_t SDKDriverBaseC::TagGetLongNE(uint32_t id, int32_t index, int32_t defaultValue) {
    // The default covers only id 0 and a tag that is not found. An error that the tag raises while
    // it reads its value still reaches the caller.
    SDKTagBaseC* tag = FindMessageTag(id);
    if (!tag) {
        SDKPrintMask(LogMask::ISIS_MSG, "TagGetLongNE(Can't find tag wTagID=0x%0x)\n", static_cast<unsigned>(id & 0xFFFF));
        return defaultValue;
    }
    const int32_t value = tag->GetLong(index);
    SDKPrintMask(LogMask::ISIS_MSG, "TagGetLongNE(%s wTagID=0x%0x, wIndex=%d, Return=%ld (0x%08lx))\n", tag->GetName(),
                 static_cast<unsigned>(id & 0xFFFF), index, static_cast<long>(value), static_cast<unsigned long>(value));
    return value;
}

SDKRatC SDKDriverBaseC::TagGetRational(uint32_t id, int32_t index) {
    SDKPrintMask(LogMask::ISIS_MSG, "TagGetRational(wTagID=0x%0x, wIndex=%d)\n", static_cast<unsigned>(id & 0xFFFF), index);
    SDKTagBaseC* tag = GetMessageTag(id);
    const SDKRatC value = tag->GetRational(index);
    SDKPrintMask(LogMask::ISIS_MSG, "TagGetRational(   %s Return=%ld/%ld)\n", tag->GetName(), static_cast<long>(value.num),
                 static_cast<long>(value.den));
    return value;
}

void SDKDriverBaseC::TagGetAscii(uint32_t id, int32_t length, char* buffer) {
    SDKPrintMask(LogMask::ISIS_MSG, "TagGetAscii(wTagID=0x%0x, wLength=%d)\n", static_cast<unsigned>(id & 0xFFFF), length);
    SDKTagBaseC* tag = OfferingDeviceList(GetMessageTag(id));
    // Reads the same text that TagGetLength measures, so a buffer of the reported length takes all
    // of it. A smaller buffer gets a shortened text and no error.
    const std::string text = tag->GetValueText(0, 0);
    CopyTextBounded(buffer, text.c_str(), static_cast<size_t>(length));
    // With a length of 0 the buffer may hold no text, so the log must not read it.
    SDKPrintMask(LogMask::ISIS_MSG, "TagGetAscii(   %s Return=\"%s\")\n", tag->GetName(), length > 0 ? buffer : "");
}

int32_t SDKDriverBaseC::TagGetLength(uint32_t id) {
    SDKPrintMask(LogMask::ISIS_MSG, "TagGetLength (wTagID=0x%x)\n", static_cast<unsigned>(id & 0xFFFF));
    // The enumeration's length: a host asks for it first and then calls TagGetLong with id 0 and
    // each index below it. Unpublished rows, with id 0, add nothing.
    if ((id & 0xFFFF) == 0) {
        int32_t published = 0;
        for (const SDKTagEntry& row : m_tagTable) published += row.wTagID != 0;
        return published;
    }
    SDKTagBaseC* tag = OfferingDeviceList(GetMessageTag(id));
    // A text tag's length is in bytes with the terminating null: "Letter" gives 7. It is measured
    // on the text the host will read, not taken from the tag's own GetLength.
    const int32_t length = tag->GetType() == TAG_TYPE_ASCII ? static_cast<int32_t>(tag->GetValueText(0, 0).size()) + 1
                                                            : tag->GetLength();
    SDKPrintMask(LogMask::ISIS_MSG, "TagGetLength (   %s Return=%d)\n", tag->GetName(), length);
    return length;
}

uint32_t SDKDriverBaseC::TagGetTwainInfo(uint32_t id) {
    SDKPrintMask(LogMask::ISIS_MSG, "TagGetTwainInfo(wTagID=0x%0x)\n", static_cast<unsigned>(id & 0xFFFF));
    SDKTagBaseC* tag = GetMessageTag(id);
    const uint32_t info = tag->GetTwainInfo();
    SDKPrintMask(LogMask::ISIS_MSG, "TagGetTwainInfo(   %s Return=%ld (0x%08lx)\n", tag->GetName(), static_cast<long>(info),
                 static_cast<unsigned long>(info));
    return info;
}

int32_t SDKDriverBaseC::TagGetLongDefault(uint32_t id, int32_t index) {
    SDKPrintMask(LogMask::ISIS_MSG, "TagGetLongDefault (wTagID=0x%x)\n", static_cast<unsigned>(id & 0xFFFF));
    // Number and rational defaults come from the tag directly; only text defaults go through the
    // choice, in DefaultDisplayText.
    SDKTagBaseC* tag = GetMessageTag(id);
    const int32_t value = tag->GetLongDefault(index);
    SDKPrintMask(LogMask::ISIS_MSG, "TagGetLongDefault (   %s Return=%d (0x%x))\n", tag->GetName(), value,
                 static_cast<unsigned>(value));
    return value;
}

SDKRatC SDKDriverBaseC::TagGetRationalDefault(uint32_t id, int32_t index) {
    SDKPrintMask(LogMask::ISIS_MSG, "TagGetRationalDefault (wTagID=0x%x)\n", static_cast<unsigned>(id & 0xFFFF));
    SDKTagBaseC* tag = GetMessageTag(id);
    const SDKRatC value = tag->GetRationalDefault(index);
    SDKPrintMask(LogMask::ISIS_MSG, "TagGetRationalDefault (   %s Return=%d/%d)\n", tag->GetName(), value.num, value.den);
    return value;
}

namespace {

// The display text of a text tag's default: the word of the list item whose text it is.
std::string DefaultDisplayText(SDKTagBaseC& tag, bool ignoreCase) {
    std::unique_ptr<SDKChoiceBaseC> choice = RequireChoice(tag);
    const std::string defaultText = choice->GetAsciiDefault();
    // The choice knows its default as a stored text, but a host is shown GetChoiceText, the form
    // GetChoiceAscii returns too. The list is therefore searched for the item with that stored
    // text, and its index gives the display form; the first match wins.
    if (choice->GetFlags() & CHOICE_LIST) {
        for (int32_t i = 0; i < choice->GetCount(); ++i) {
            const std::string item = choice->GetAscii(i);
            const bool same = ignoreCase ? lstrcmpiA(item.c_str(), defaultText.c_str()) == 0 : item == defaultText;
            if (same) return tag.GetChoiceText(i, 0);
        }
    }
    // A choice that is no list, or a default that is not among the items, has no display form, so
    // the stored text is returned as it is.
    return defaultText;
}

}  // namespace

void SDKDriverBaseC::TagGetAsciiDefault(uint32_t id, int32_t length, char* buffer) {
    SDKPrintMask(LogMask::ISIS_MSG, "TagGetAsciiDefault (wTagID=0x%x)\n", static_cast<unsigned>(id & 0xFFFF));
    SDKTagBaseC* tag = OfferingDeviceList(GetMessageTag(id));
    const std::string text = DefaultDisplayText(*tag, false);
    CopyTextBounded(buffer, text.c_str(), static_cast<size_t>(length));
    SDKPrintMask(LogMask::ISIS_MSG, "TagGetAsciiDefault (   %s Return=\"%s\")\n", tag->GetName(), length > 0 ? buffer : "");
}

int32_t SDKDriverBaseC::TagGetLengthDefault(uint32_t id) {
    SDKPrintMask(LogMask::ISIS_MSG, "TagGetLengthDefault (wTagID=0x%x)\n", static_cast<unsigned>(id & 0xFFFF));
    SDKTagBaseC* tag = OfferingDeviceList(GetMessageTag(id));
    // Mirrors TagGetLength: a text is measured in its display form plus one for the null, and
    // other types ask the tag for its default length.
    const int32_t length = tag->GetType() == TAG_TYPE_ASCII
                               ? static_cast<int32_t>(DefaultDisplayText(*tag, true).size()) + 1
                               : tag->GetDefaultLength();
    SDKPrintMask(LogMask::ISIS_MSG, "TagGetLengthDefault (   %s Return=%d)\n", tag->GetName(), length);
    return length;
}

int32_t SDKDriverBaseC::GetType(uint32_t id) {
    SDKPrintMask(LogMask::ISIS_MSG, "GetType (wTagID=0x%x)\n", static_cast<unsigned>(id & 0xFFFF));
    SDKTagBaseC* tag = GetMessageTag(id);
    const int32_t type = tag->GetType();
    SDKPrintMask(LogMask::ISIS_MSG, "GetType (   %s Return Type=%d)\n", tag->GetName(), type);
    return type;
}

uint16_t SDKDriverBaseC::TagGetAffectCount(uint32_t id) {
    SDKPrintMask(LogMask::ISIS_MSG, "TagGetAffectCount (wTagID=0x%x)\n", static_cast<unsigned>(id & 0xFFFF));
    // Answers from the fixed table without looking the tag up, so an id the driver does not have
    // gives 0 and raises nothing. TagGetAffect does the same.
    return AffectCount(static_cast<uint16_t>(id));
}

uint16_t SDKDriverBaseC::TagGetAffect(uint32_t id, int32_t index) {
    SDKPrintMask(LogMask::ISIS_MSG, "TagGetAffect (wTagID=0x%x  wIndex=%d)\n", static_cast<unsigned>(id & 0xFFFF), index);
    return AffectedTag(static_cast<uint16_t>(id), index);
}

uint16_t SDKDriverBaseC::GetChoiceCount(uint32_t id) {
    SDKPrintMask(LogMask::ISIS_MSG, "GetChoiceCount (wTagID=0x%x)\n", static_cast<unsigned>(id & 0xFFFF));
    SDKTagBaseC* tag = OfferingDeviceList(GetMessageTag(id));
    SDKPrintMask(LogMask::ISIS_MSG, "GetChoiceCount (found tag)");
    // The log lines before and after mark this step: a log that has "found tag" without "got
    // count" shows that getting the choice or counting its items did not finish.
    const uint16_t count = static_cast<uint16_t>(RequireChoice(*tag)->GetCount());
    SDKPrintMask(LogMask::ISIS_MSG, "got count");
    SDKPrintMask(LogMask::ISIS_MSG, "GetChoiceCount (   %s Return=%d)\n", tag->GetName(), count);
    return count;
}

int32_t SDKDriverBaseC::GetChoiceLong(uint32_t id, int32_t index) {
    SDKPrintMask(LogMask::ISIS_MSG, "GetChoiceLong (wTagID=0x%x) wIndex=%d)\n", static_cast<unsigned>(id & 0xFFFF), index);
    SDKTagBaseC* tag = GetMessageTag(id);
    // The index is handed to the choice unchecked; DispatchTagMessage has already put it through
    // NormalizeChoiceIndex, which a direct caller has to keep in mind.
    const int32_t value = RequireChoice(*tag)->GetLong(index);
    SDKPrintMask(LogMask::ISIS_MSG, "GetChoiceLong (   %s Return=%ld (0x%x))\n", tag->GetName(), static_cast<long>(value),
                 static_cast<unsigned>(value));
    return value;
}

SDKRatC SDKDriverBaseC::GetChoiceRational(uint32_t id, int32_t index) {
    SDKPrintMask(LogMask::ISIS_MSG, "GetChoiceRational (wTagID=0x%x wIndex=%d)\n", static_cast<unsigned>(id & 0xFFFF),
                 index);
    SDKTagBaseC* tag = GetMessageTag(id);
    const SDKRatC value = RequireChoice(*tag)->GetRational(index);
    SDKPrintMask(LogMask::ISIS_MSG, "GetChoiceRational (   %s Return=%d/%d)\n", tag->GetName(), value.num, value.den);
    return value;
}

std::string SDKDriverBaseC::GetChoiceAscii(uint32_t id, int32_t index) {
    SDKPrintMask(LogMask::ISIS_MSG, "GetChoiceAscii (wTagID=0x%x wIndex=%d)\n", static_cast<unsigned>(id & 0xFFFF), index);
    SDKTagBaseC* tag = OfferingDeviceList(GetMessageTag(id));
    // Asks the tag, not its choice, because the tag supplies the display text. RequireChoice is
    // not involved here.
    std::string text = tag->GetChoiceText(index, 0);
    SDKPrintMask(LogMask::ISIS_MSG, "GetChoiceAscii (   %s Return=\"%s\")\n", tag->GetName(), text.c_str());
    return text;
}

uint16_t SDKDriverBaseC::GetChoiceAsciiLen(uint32_t id, int32_t index) {
    SDKPrintMask(LogMask::ISIS_MSG, "GetChoiceAsciiLen (wTagID=0x%x) wIndex=%d)\n", static_cast<unsigned>(id & 0xFFFF),
                 index);
    // Fetches the whole text through GetChoiceAscii so that the length fits what
    // PIX_CHOICE_GET_ASCII copies for the same id and index: "Duplex" gives 7. This also logs that
    // call's own lines.
    const uint16_t length = static_cast<uint16_t>(GetChoiceAscii(id, index).size() + 1);
    SDKPrintMask(LogMask::ISIS_MSG, "GetChoiceAsciiLen (   %s Return Length=%d)\n", GetMessageTag(id)->GetName(), length);
    return length;
}

uint32_t SDKDriverBaseC::GetChoiceFlags(uint32_t id) {
    SDKPrintMask(LogMask::ISIS_MSG, "GetChoiceFlags (wTagID=0x%x)\n", static_cast<unsigned>(id & 0xFFFF));
    SDKTagBaseC* tag = GetMessageTag(id);
    const uint32_t flags = RequireChoice(*tag)->GetFlags();
    SDKPrintMask(LogMask::ISIS_MSG, "GetChoiceFlags (   %s Return Flags=0x%08lx)\n", tag->GetName(),
                 static_cast<unsigned long>(flags));
    return flags;
}

// Writes, with the both-sides rule ---------------------------------------------------------

bool SDKDriverBaseC::SwitchToBackSide(SDKTagBaseC* tag) {
    // Answers true only when it has moved the selector, and the caller must then call
    // SwitchToFrontSide. With the back already selected it answers false, so a write made there
    // stays on the back.
    SDKTagBaseC* window = m_tags.window;
    if (!window || window->GetLong(0) != WINDOW_FRONT) return false;
    for (const SDKTagDimensionC& dimension : tag->Dimensions()) {
        // A tag that does not have the window among its dimensions, or whose range does not reach
        // the back, has no back element to write. The selector is set on the window tag directly,
        // not through TagSetLong, so switching sides does not start another two-sided write.
        if (dimension.tag == window && dimension.first <= WINDOW_BACK) {
            window->SetLong(0, WINDOW_BACK);
            return true;
        }
    }
    return false;
}

void SDKDriverBaseC::SwitchToFrontSide() {
    if (m_tags.window) m_tags.window->SetLong(0, WINDOW_FRONT);
}

namespace {

// A value written while the front side is selected reaches the back element too; the
// selector is back at the front however the second write ends.
template <class Write>
void WriteBothSides(SDKDriverBaseC& driver, SDKTagBaseC* tag, Write write) {
    // The callable can run twice, so it must give the same result when repeated. If this first
    // write raises, the back is not tried and the selector has not moved.
    write();
    if (!driver.SwitchToBackSide(tag)) return;
    // Set up only after the switch succeeded, so the front is selected again even if the second
    // write raises. That error still reaches the caller, and the front keeps its new value. The
    // inner catch is needed because the guard runs in a destructor, where an escaping exception
    // would end the program.
    ScopeExit front([&driver] {
        try {
            driver.SwitchToFrontSide();
        } catch (IsisError) {
        }
    });
    write();
}

}  // namespace

void SDKDriverBaseC::TagSetLong(uint32_t id, int32_t index, int32_t value) {
    SDKTagBaseC* tag = FindMessageTag(id);
    // Writing an unknown tag is logged and otherwise ignored, so the host gets 0; reading one goes
    // through GetMessageTag instead. The rational, text, length and default writes follow the same
    // rule.
    if (!tag) {
        SDKPrintMask(LogMask::ISIS_MSG, "TagSetLong(Can't find tag wTagID=0x%0x)\n", static_cast<unsigned>(id & 0xFFFF));
        return;
    }
    SDKPrintMask(LogMask::ISIS_MSG, "TagSetLong(%s wTagID=0x%0x, wIndex=%d, lValue=%ld (0x%x))\n", tag->GetName(),
                 static_cast<unsigned>(id & 0xFFFF), index, static_cast<long>(value), static_cast<unsigned>(value));
    WriteBothSides(*this, tag, [&] { tag->SetLong(index, value); });
}

void SDKDriverBaseC::TagSetRational(uint32_t id, int32_t index, int32_t num, int32_t den) {
    SDKTagBaseC* tag = FindMessageTag(id);
    if (!tag) {
        SDKPrintMask(LogMask::ISIS_MSG, "TagSetRational(Can't find tag wTagID=0x%0x)\n", static_cast<unsigned>(id & 0xFFFF));
        return;
    }
    SDKPrintMask(LogMask::ISIS_MSG, "TagSetRational(%s wTagID=0x%0x, wIndex=%d, Value=%ld/%ld)\n", tag->GetName(),
                 static_cast<unsigned>(id & 0xFFFF), index, static_cast<long>(num), static_cast<long>(den));
    // Built once, so both sides receive the same pair. The log line above shows the numbers as the
    // caller passed them, the tag gets them as SDKRatC holds them.
    const SDKRatC value(num, den);
    WriteBothSides(*this, tag, [&] { tag->SetRational(index, value.num, value.den); });
}

void SDKDriverBaseC::TagSetAscii(uint32_t id, const char* text) {
    SDKTagBaseC* tag = FindMessageTag(id);
    if (!tag) {
        SDKPrintMask(LogMask::ISIS_MSG, "TagSetAscii(Can't find tag wTagID=0x%0x)\n", static_cast<unsigned>(id & 0xFFFF));
        return;
    }
    // Called for its effect alone, and before the write, so that the scanner choice no longer
    // takes just any text when the new value arrives.
    OfferingDeviceList(tag);
    const char* value = text ? text : "";
    SDKPrintMask(LogMask::ISIS_MSG, "TagSetAscii(%s wTagID=0x%0x, lpszValue=\"%s\")\n", tag->GetName(),
                 static_cast<unsigned>(id & 0xFFFF), value);
    WriteBothSides(*this, tag, [&] { tag->SetValueText(value, 0); });
}

void SDKDriverBaseC::TagSetLength(uint32_t id, int32_t length) {
    SDKTagBaseC* tag = FindMessageTag(id);
    if (!tag) {
        SDKPrintMask(LogMask::ISIS_MSG, "TagSetLength (Can't find tag wTagID=0x%x)\n", static_cast<unsigned>(id & 0xFFFF));
        return;
    }
    // Applied once, without WriteBothSides, with the window selector left where it stands. The log
    // line follows the call, so it appears only if the tag did not raise.
    tag->SetLength(length);
    SDKPrintMask(LogMask::ISIS_MSG, "TagSetLength (%s wTagID=0x%x leng=%d)\n", tag->GetName(),
                 static_cast<unsigned>(id & 0xFFFF), length);
}

void SDKDriverBaseC::TagSetDefault(uint32_t id) {
    if ((id & 0xFFFF) == 0) {
        SDKPrintMask(LogMask::ISIS_MSG, "TagSetDefault (wTagID=0)\n");
        // Unlike the save, restore and flush of all tags, this loop catches nothing: a tag that
        // raises ends it, and the pipe below is not told. GetDefaultPreset therefore puts its
        // restore into a scope guard before it calls this.
        for (const SDKTagEntry& row : m_tagTable) {
            if (row.tag->IsInitialized()) row.tag->SetAllDefaults();
        }
        // The pipe is told last, when the tags already hold their defaults. Without an entry point
        // or a handle there is no pipe to tell, and its answer is not used.
        if (m_pixmPipe.entry && m_pixmPipe.handle) {
            m_pixmPipe.entry(m_pixmPipe.handle, PIX_DRV_PIPE_DEFAULTS, PIX_TAG_SET_DEFAULT, 0);
        }
        return;
    }
    SDKTagBaseC* tag = FindMessageTag(id);
    if (!tag) {
        SDKPrintMask(LogMask::ISIS_MSG, "TagSetDefault (Can't find tag wTagID=0x%x)\n", static_cast<unsigned>(id & 0xFFFF));
        return;
    }
    OfferingDeviceList(tag)->SetAllDefaults();
    SDKPrintMask(LogMask::ISIS_MSG, "TagSetDefault (%s wTagID=0x%x)\n", tag->GetName(), static_cast<unsigned>(id & 0xFFFF));
}

void SDKDriverBaseC::TagSaveValue(uint32_t id) {
    // Id 0 handles every initialized tag and hides what single tags raise, while a single id lets
    // the tag's error through. TagRestoreValue and TagFlushValue split the same way.
    if ((id & 0xFFFF) == 0) {
        SDKPrintMask(LogMask::ISIS_MSG, "TagSaveValue (ALL)\n");
        ForEachInitializedTag(m_tagTable, [](SDKTagBaseC& tag) { tag.PushValues(); });
        return;
    }
    SDKPrintMask(LogMask::ISIS_MSG, "TagSaveValue (wTagID=0x%x)\n", static_cast<unsigned>(id & 0xFFFF));
    GetMessageTag(id)->PushValues();
}

void SDKDriverBaseC::TagRestoreValue(uint32_t id) {
    if ((id & 0xFFFF) == 0) {
        SDKPrintMask(LogMask::ISIS_MSG, "TagRestoreValue (ALL)\n");
        // Counterpart of TagSaveValue(0): GetDefaultPreset saves all values, sets and stores the
        // defaults, and gets the earlier settings back through this call.
        ForEachInitializedTag(m_tagTable, [](SDKTagBaseC& tag) { tag.PopValues(); });
        return;
    }
    SDKPrintMask(LogMask::ISIS_MSG, "TagRestoreValue (wTagID=0x%x)\n", static_cast<unsigned>(id & 0xFFFF));
    GetMessageTag(id)->PopValues();
}

void SDKDriverBaseC::TagFlushValue(uint32_t id) {
    if ((id & 0xFFFF) == 0) {
        SDKPrintMask(LogMask::ISIS_MSG, "TagFlushValue (ALL)\n");
        ForEachInitializedTag(m_tagTable, [](SDKTagBaseC& tag) { tag.DropValues(); });
        return;
    }
    SDKPrintMask(LogMask::ISIS_MSG, "TagFlushValue (wTagID=0x%x)\n", static_cast<unsigned>(id & 0xFFFF));
    GetMessageTag(id)->DropValues();
}

// Value lists ----------------------------------------------------------------------------

int32_t SDKDriverBaseC::ModifyChoiceLong(uint32_t id, int32_t code, int32_t value) {
    SDKPrintMask(LogMask::ISIS_MSG, "ModifyChoiceLong (wTagID=0x%x) wFlag=0x%x lValue=%ld)\n",
                 static_cast<unsigned>(id & 0xFFFF), static_cast<unsigned>(code), static_cast<long>(value));
    SDKTagBaseC* tag = GetMessageTag(id);
    const int32_t type = tag->GetType();
    // A tag of another type is left alone and still answered with 0, so a host cannot tell this
    // from a change that was made. The type number does not prove the class, hence the cast that
    // follows.
    if (type != 1 && type != 3 && type != TAG_TYPE_LONG) return 0;
    if (auto* longTag = dynamic_cast<SDKTagLongC*>(tag)) ModifyValueLists(*longTag, code, value);
    return 0;
}

int32_t SDKDriverBaseC::ModifyChoiceRational(uint32_t id, int32_t code, const SDKRatC* value) {
    SDKPrintMask(LogMask::ISIS_MSG, "ModifyChoiceRational (wTagID=0x%x) wFlag=0x%x lValue=%ld/%ld)\n",
                 static_cast<unsigned>(id & 0xFFFF), static_cast<unsigned>(code), static_cast<long>(value ? value->num : 0),
                 static_cast<long>(value ? value->den : 0));
    SDKTagBaseC* tag = GetMessageTag(id);
    // The type and class tests come before the null check, so a null address for a tag that is not
    // rational answers 0 instead of raising.
    if (tag->GetType() != TAG_TYPE_RATIONAL) return 0;
    auto* ratTag = dynamic_cast<SDKTagRatC*>(tag);
    if (!ratTag) return 0;
    // The host's address is read only by the codes that take a value.
    if (TakesValue(code) && !value) Raise(PIX_ERR_PARAM);
    // The empty rational stands in when there is no address; the codes that get this far without
    // one do not use it. With a null address, code 3 clears the excluded values, while code 1 has
    // already raised PIX_ERR_PARAM.
    ModifyValueLists(*ratTag, code, value ? SDKRatC(value->num, value->den) : SDKRatC());
    return 0;
}

int32_t SDKDriverBaseC::ModifyChoiceAscii(uint32_t id, int32_t code, const char* text) {
    SDKPrintMask(LogMask::ISIS_MSG, "ModifyChoiceAscii (wTagID=0x%x) wFlag=0x%x lValue=\"%s\")\n",
                 static_cast<unsigned>(id & 0xFFFF), static_cast<unsigned>(code), text ? text : "");
    SDKTagBaseC* tag = GetMessageTag(id);
    if (tag->GetType() != TAG_TYPE_ASCII) return 0;
    // A null text counts as an empty one for every code, so this message, unlike the rational one,
    // does not raise PIX_ERR_PARAM for a missing value.
    if (auto* textTag = dynamic_cast<SDKTagAsciiC*>(tag)) ModifyValueLists(*textTag, code, text ? text : "");
    return 0;
}
