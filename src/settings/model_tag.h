#pragma once
// The common shape of the model's tags. Every tag has an identity (name, ISIS id, persistence,
// stickiness, help id, linked control), a choice built anew on every request, and the checked
// accessor set, so that a read or write from anywhere passes the tag's enable rule and choice.
// A tag that is only an identity, a range or list and words is a declaration of a line or two;
// a tag with rules of its own derives and overrides IsEnabled, the user accessors or BuildChoice.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/choices/choice.h"
#include "core/tags/tag.h"

class SDK_DRIVERC;

enum class Persistence : uint8_t {
    ById,  // persistent when the tag has an ISIS id
    Yes,
    No,
};

struct ModelTagInfo {
    const char* name;
    uint16_t id = 0;
    Persistence persistence = Persistence::ById;
    bool sticky = true;
    uint32_t helpId = 0;        // 0: the tag id
    int32_t linkedControl = 0;  // a further dialog control shown and enabled with the tag's
};

// The display word of one value of a long tag.
struct ValueWord {
    int32_t value;
    const char* word;
};
using ValueWords = std::span<const ValueWord>;

template <class Leaf>
class ModelTagC : public SDKCheckedTagC<Leaf> {
public:
    ModelTagC(SDK_DRIVERC* owner, const ModelTagInfo& info, std::span<const char* const> dimensions = {});

    const char* GetName() override { return m_info.name; }
    uint16_t GetID() override { return m_info.id; }
    bool IsPersistent() override;
    bool IsSticky() override { return m_info.sticky; }
    uint32_t GetHelpId() override { return m_info.helpId ? m_info.helpId : this->GetID(); }
    int32_t GetLinkedControl(int32_t n) override { return n == 0 ? m_info.linkedControl : 0; }
    std::span<const char* const> GetDimensions() override { return m_dimensions; }
    // The full choice while every tag is being set or the tag is enabled; else its one
    // disabled value.
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override;
    // The tag's full choice.
    virtual std::unique_ptr<SDKChoiceBaseC> BuildChoice() = 0;

    SDK_DRIVERC& Owner() const { return *m_pOwner; }

protected:
    SDK_DRIVERC* m_pOwner;
    ModelTagInfo m_info;
    std::span<const char* const> m_dimensions;
};

using ModelLongTagC = ModelTagC<SDKTagLongC>;
using ModelRatTagC = ModelTagC<SDKTagRatC>;
using ModelAsciiTagC = ModelTagC<SDKTagAsciiC>;

extern template class ModelTagC<SDKTagLongC>;
extern template class ModelTagC<SDKTagRatC>;
extern template class ModelTagC<SDKTagAsciiC>;

// A long tag whose values are codes with display words (localised). A value without a word
// has no text.
class WordedLongTagC : public ModelLongTagC {
public:
    WordedLongTagC(SDK_DRIVERC* owner, const ModelTagInfo& info, ValueWords words = {},
                   std::span<const char* const> dimensions = {})
        : ModelLongTagC(owner, info, dimensions), m_words(words) {}
    std::string GetChoiceText(int32_t choiceIndex, int32_t mask) override;
    std::string GetValueText(int32_t index, int32_t mask) override;

protected:
    std::string WordOf(int32_t value) const;
    ValueWords m_words;
};

// A range of longs with a step (value lists of the host applied unless told otherwise).
struct LongRange {
    int32_t minimum;
    int32_t maximum;
    int32_t step;
    int32_t defaultValue;
    bool valueLists = true;
};

class LongRangeTagC : public WordedLongTagC {
public:
    LongRangeTagC(SDK_DRIVERC* owner, const ModelTagInfo& info, LongRange range, ValueWords words = {},
                  std::span<const char* const> dimensions = {})
        : WordedLongTagC(owner, info, words, dimensions), m_range(range) {}
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;

protected:
    LongRange m_range;
};

// A list of longs from a table that outlives the tag.
class LongListTagC : public WordedLongTagC {
public:
    LongListTagC(SDK_DRIVERC* owner, const ModelTagInfo& info, std::span<const int32_t> values, int32_t defaultValue,
                 ValueWords words = {}, bool valueLists = true, std::span<const char* const> dimensions = {})
        : WordedLongTagC(owner, info, words, dimensions),
          m_values(values),
          m_default(defaultValue),
          m_valueLists(valueLists) {}
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;

protected:
    std::span<const int32_t> m_values;
    int32_t m_default;
    bool m_valueLists;
};

// Any long value; the current value is the default (labels, spin values, free numbers).
class LongAnyTagC : public WordedLongTagC {
public:
    using WordedLongTagC::WordedLongTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
};

// Any text; the default is the given text, or the current text when none is given.
class TextAnyTagC : public ModelAsciiTagC {
public:
    TextAnyTagC(SDK_DRIVERC* owner, const ModelTagInfo& info, const char* defaultText = nullptr,
                std::span<const char* const> dimensions = {})
        : ModelAsciiTagC(owner, info, dimensions), m_default(defaultText) {}
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;

protected:
    const char* m_default;
};

// Any text that reads as the empty text while the tag is disabled, rather than as the
// framework's placeholder: texts that travel on to a filter or a peer as they read.
class BlankWhenDisabledTextTagC : public TextAnyTagC {
public:
    using TextAnyTagC::TextAnyTagC;
    std::string GetDisabledValue() override { return {}; }
};

// Page-size lookups of the model's rules -----------------------------------------------------

// The place of a name among the model's page-size choices, compared exactly; -1 when the choices
// are not built yet or no entry has that name.
int32_t FindPageSizeByName(const std::string& name);
// The place of the tag's current text among the page-size choices; -1 as above.
int32_t GetPageSizeIndex(SDKTagBaseC& tag);
// The PageSize tag names the "Automatic" entry of the page-size choices.
bool IsAutomaticPageSize(SDK_DRIVERC& owner);
