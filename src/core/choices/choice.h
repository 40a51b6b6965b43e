#pragma once
// Choice objects: what a tag accepts. A tag makes a new one on each request; the caller owns it.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/choices/value_lists.h"
#include "core/values.h"

class SDKTagBaseC;

constexpr uint32_t CHOICE_ANY = 0x80000;
constexpr uint32_t CHOICE_LIST = 0x40000;
constexpr uint32_t CHOICE_RANGE = 0x20000;

// Special indexes, also accepted in their 16-bit forms 0xFFFF, 0xFFFE and 0xFFFD.
constexpr int32_t CHOICE_INDEX_FIRST = -1;  // first value, or the minimum
constexpr int32_t CHOICE_INDEX_LAST = -2;   // last value, or the maximum
constexpr int32_t CHOICE_INDEX_STEP = -3;   // the step of a range

// The 16-bit forms of the special indexes become -1, -2, -3; other indexes are kept.
constexpr int32_t NormalizeChoiceIndex(int32_t index) {
    return (index >= 0xFFFD && index <= 0xFFFF) ? index - 0x10000 : index;
}

// Every value operation that a class does not supply raises PIX_ERR_PARAM.
class SDKChoiceBaseC {
public:
    virtual ~SDKChoiceBaseC() = default;
    virtual int32_t GetCount() const = 0;
    virtual uint32_t GetFlags() const = 0;
    virtual std::string GetAscii(int32_t index) const;
    virtual int32_t GetAsciiLen(int32_t index) const;
    virtual int32_t GetLong(int32_t index) const;
    virtual SDKRatC GetRational(int32_t index) const;
    virtual std::string GetAsciiDefault() const;
    virtual int32_t GetLongDefault(int32_t index) const;
    virtual SDKRatC GetRationalDefault(int32_t index) const;
    virtual int32_t GetLength() const { return 1; }
    // The value of the first item whose text equals `text` exactly; `data` receives its data
    // word (0 without a match, which answers 0).
    virtual int32_t FindText(const char* text, uint32_t* data) const;
    virtual bool IsRange() const { return false; }
    virtual const SDKAsciiChoiceItemC* GetItem(int32_t index) const;
};

// Any value: the tag's current value for every index. ----------------------------------

// What the three value types share: one item, the tag's length, and a logged neutral answer
// ("bad", 0, 0/1) for every operation of another value type.
class SDKChoiceAnyC : public SDKChoiceBaseC {
public:
    int32_t GetCount() const override { return 1; }
    uint32_t GetFlags() const override { return CHOICE_ANY; }
    std::string GetAscii(int32_t index) const override;
    int32_t GetAsciiLen(int32_t index) const override;
    int32_t GetLong(int32_t index) const override;
    SDKRatC GetRational(int32_t index) const override;
    std::string GetAsciiDefault() const override;
    int32_t GetLongDefault(int32_t index) const override;
    SDKRatC GetRationalDefault(int32_t index) const override;
    int32_t GetLength() const override { return m_length; }

protected:
    SDKChoiceAnyC(SDKTagBaseC* tag, int32_t length) : m_tag(tag), m_length(length) {}

    SDKTagBaseC* m_tag;

private:
    int32_t m_length;
};

class SDKChoiceAnyLongC : public SDKChoiceAnyC {
public:
    SDKChoiceAnyLongC(SDKTagBaseC* tag, int32_t defaultValue, int32_t length);
    int32_t GetLong(int32_t index) const override;
    int32_t GetLongDefault(int32_t index) const override;

private:
    int32_t m_default;
};

class SDKChoiceAnyRatC : public SDKChoiceAnyC {
public:
    SDKChoiceAnyRatC(SDKTagBaseC* tag, SDKRatC defaultValue, int32_t length);
    SDKRatC GetRational(int32_t index) const override;
    SDKRatC GetRationalDefault(int32_t index) const override;

private:
    SDKRatC m_default;
};

class SDKChoiceAnyAsciiC : public SDKChoiceAnyC {
public:
    SDKChoiceAnyAsciiC(SDKTagBaseC* tag, std::string defaultText, int32_t length);
    std::string GetAscii(int32_t index) const override;
    int32_t GetAsciiLen(int32_t index) const override;
    std::string GetAsciiDefault() const override;

private:
    std::string m_default;
};

// Lists: the values are copied; a manager filters them once, in the constructor. An index
// outside the list raises PIX_ERR_PARAM. ------------------------------------------------

class SDKChoiceListLongC : public SDKChoiceBaseC {
public:
    SDKChoiceListLongC(std::span<const int32_t> values, int32_t defaultValue,
                       const SDKValueListManagerLong* manager);
    int32_t GetCount() const override;
    uint32_t GetFlags() const override { return CHOICE_LIST; }
    int32_t GetLong(int32_t index) const override;
    int32_t GetLongDefault(int32_t index) const override;

private:
    std::vector<int32_t> m_values;
    int32_t m_default;
};

class SDKChoiceListRatC : public SDKChoiceBaseC {
public:
    SDKChoiceListRatC(std::span<const SDKRatC> values, SDKRatC defaultValue,
                      const SDKValueListManagerRat* manager);
    int32_t GetCount() const override;
    uint32_t GetFlags() const override { return CHOICE_LIST; }
    SDKRatC GetRational(int32_t index) const override;
    SDKRatC GetRationalDefault(int32_t index) const override;

private:
    std::vector<SDKRatC> m_values;
    SDKRatC m_default;
};

class SDKChoiceListAsciiC : public SDKChoiceBaseC {
public:
    SDKChoiceListAsciiC(std::span<const SDKAsciiChoiceItemC> items, std::string defaultText,
                        const SDKValueListManagerAscii* manager);
    int32_t GetCount() const override;
    uint32_t GetFlags() const override { return CHOICE_LIST; }
    std::string GetAscii(int32_t index) const override;
    int32_t GetAsciiLen(int32_t index) const override;
    std::string GetAsciiDefault() const override { return m_default; }
    int32_t GetLength() const override;
    int32_t FindText(const char* text, uint32_t* data) const override;
    const SDKAsciiChoiceItemC* GetItem(int32_t index) const override;

private:
    std::vector<SDKAsciiChoiceItemC> m_items;
    std::string m_default;
};

// A range with a step (step 0: continuous, 1201 values). A manager turns it into a list of
// the values it keeps, unless the range holds 64000 values or more. ---------------------

class SDKChoiceRangeC : public SDKChoiceBaseC {
public:
    SDKChoiceRangeC(SDKRatC minimum, SDKRatC maximum, SDKRatC step, SDKRatC defaultValue, int32_t length,
                    const SDKValueListManagerRat* manager);
    int32_t GetCount() const override;
    uint32_t GetFlags() const override;
    int32_t GetLong(int32_t index) const override;
    SDKRatC GetRational(int32_t index) const override;
    int32_t GetLongDefault(int32_t index) const override;
    SDKRatC GetRationalDefault(int32_t index) const override;
    int32_t GetLength() const override;
    bool IsRange() const override { return true; }

private:
    int32_t RangeCount() const;
    SDKRatC RangeValue(int32_t position) const;
    void ApplyValueLists(const SDKValueListManagerRat& manager);

    SDKRatC m_min, m_max, m_step, m_default;
    int32_t m_length;
    std::unique_ptr<SDKChoiceListRatC> m_list;  // the values a manager kept
};

// Exactly one value, for any index. -----------------------------------------------------

class SDKChoiceOneLongC : public SDKChoiceBaseC {
public:
    explicit SDKChoiceOneLongC(int32_t value) : m_value(value) {}
    int32_t GetCount() const override { return 1; }
    uint32_t GetFlags() const override { return CHOICE_LIST; }
    int32_t GetLong(int32_t) const override { return m_value; }
    int32_t GetLongDefault(int32_t) const override { return m_value; }

private:
    int32_t m_value;
};

class SDKChoiceOneRatC : public SDKChoiceBaseC {
public:
    explicit SDKChoiceOneRatC(SDKRatC value) : m_value(value) {}
    int32_t GetCount() const override { return 1; }
    uint32_t GetFlags() const override { return CHOICE_LIST; }
    SDKRatC GetRational(int32_t) const override { return m_value; }
    SDKRatC GetRationalDefault(int32_t) const override { return m_value; }

private:
    SDKRatC m_value;
};

class SDKChoiceOneAsciiC : public SDKChoiceBaseC {
public:
    explicit SDKChoiceOneAsciiC(std::string text) : m_text(std::move(text)) {}
    int32_t GetCount() const override { return 1; }
    uint32_t GetFlags() const override { return CHOICE_LIST; }
    std::string GetAscii(int32_t) const override { return m_text; }
    std::string GetAsciiDefault() const override { return m_text; }
    int32_t GetLength() const override { return static_cast<int32_t>(m_text.size()) + 1; }

private:
    std::string m_text;
};
