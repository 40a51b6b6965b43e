#pragma once
// The tag kinds of the test driver, each declared in one line by the driver.

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/choices/choice.h"
#include "core/tags/tag.h"
#include "test_tag_ids.h"

// The identity every test tag shares: a name, an id and its dimension tags.
template <class Checked>
class NamedTag : public Checked {
public:
    NamedTag(SDKDriverBaseC* driver, const char* name, uint16_t id, std::span<const char* const> dimensions = {})
        : Checked(driver), m_name(name), m_id(id), m_dimensions(dimensions) {}
    const char* GetName() override { return m_name; }
    uint16_t GetID() override { return m_id; }
    std::span<const char* const> GetDimensions() override { return m_dimensions; }

private:
    const char* m_name;
    uint16_t m_id;
    std::span<const char* const> m_dimensions;
};

class RangeTag : public NamedTag<SDKCheckedLongTagC> {
public:
    RangeTag(SDKDriverBaseC* driver, const char* name, uint16_t id, int32_t minimum, int32_t maximum, int32_t step,
             int32_t defaultValue, std::span<const char* const> dimensions = {})
        : NamedTag(driver, name, id, dimensions), m_min(minimum), m_max(maximum), m_step(step), m_default(defaultValue) {}
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override {
        return std::make_unique<SDKChoiceRangeC>(SDKRatC(m_min, 1), SDKRatC(m_max, 1), SDKRatC(m_step, 1),
                                                 SDKRatC(m_default, 1), 1, ValueLists());
    }

private:
    int32_t m_min, m_max, m_step, m_default;
};

class ListTag : public NamedTag<SDKCheckedLongTagC> {
public:
    ListTag(SDKDriverBaseC* driver, const char* name, uint16_t id, std::initializer_list<int32_t> values,
            int32_t defaultValue)
        : NamedTag(driver, name, id), m_values(values), m_default(defaultValue) {}
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override {
        return std::make_unique<SDKChoiceListLongC>(m_values, m_default, ValueLists());
    }

private:
    std::vector<int32_t> m_values;
    int32_t m_default;
};

class RationalListTag : public NamedTag<SDKCheckedRatTagC> {
public:
    RationalListTag(SDKDriverBaseC* driver, const char* name, uint16_t id, std::initializer_list<int32_t> values,
                    int32_t defaultValue)
        : NamedTag(driver, name, id), m_default(defaultValue, 1) {
        for (int32_t value : values) m_values.emplace_back(value, 1);
    }
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override {
        return std::make_unique<SDKChoiceListRatC>(m_values, m_default, ValueLists());
    }

private:
    std::vector<SDKRatC> m_values;
    SDKRatC m_default;
};

class TextListTag : public NamedTag<SDKCheckedAsciiTagC> {
public:
    TextListTag(SDKDriverBaseC* driver, const char* name, uint16_t id, std::initializer_list<const char*> items,
                const char* defaultText)
        : NamedTag(driver, name, id), m_default(defaultText) {
        for (const char* item : items) m_items.emplace_back(item);
    }
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override {
        return std::make_unique<SDKChoiceListAsciiC>(m_items, m_default, ValueLists());
    }

private:
    std::vector<SDKAsciiChoiceItemC> m_items;
    std::string m_default;
};

class TextTag : public NamedTag<SDKCheckedAsciiTagC> {
public:
    TextTag(SDKDriverBaseC* driver, const char* name, uint16_t id, const char* defaultText)
        : NamedTag(driver, name, id), m_default(defaultText) {}
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override {
        return std::make_unique<SDKChoiceAnyAsciiC>(this, m_default, 1);
    }

private:
    std::string m_default;
};
