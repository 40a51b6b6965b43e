#pragma once
// A small driver and the tag kinds that the tag model's tests declare on it: a Window tag with
// id 1690 and the values -1 to 1, ranges and lists of longs, rationals and texts, optionally
// dimensioned by other tags, with switches for the rules a model tag adds.

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/choices/choice.h"
#include "core/driver_base.h"
#include "core/isis.h"
#include "core/tags/tag.h"

#include "value_helpers.h"

namespace tagtest {

using ::Parts;
using ::PartsOf;
using ::RaisedBy;

class TagTestDriver : public SDKDriverBaseC {
public:
    bool IsInDialog() override { return false; }
    ConfigRow* GetConfigTable() override { return nullptr; }  // every key at its default
    void UseWindowTag(SDKTagBaseC* window) { m_tags.window = window; }
    void SetSettingAll(bool on) { m_bSettingAll = on; }
    // Makes the calling thread the scan thread; with `snapshot` it works on the snapshot set.
    void BecomeScanThread(bool snapshot) {
        m_scan.threadId = GetCurrentThreadId();
        m_scan.snapshot = snapshot;
    }
    void BecomeHostThread() {
        m_scan.threadId = 0;
        m_scan.snapshot = false;
    }
};

inline constexpr const char* BY_WINDOW[] = {"Window"};

// The identity and the rules a model tag adds, over the model's accessor set.
template <class Checked>
class TestTag : public Checked {
public:
    TestTag(SDKDriverBaseC* driver, const char* name, uint16_t id, std::span<const char* const> dimensions)
        : Checked(driver), m_name(name), m_id(id), m_dimensions(dimensions) {}
    const char* GetName() override { return m_name; }
    uint16_t GetID() override { return m_id; }
    std::span<const char* const> GetDimensions() override { return m_dimensions; }
    bool IsEnabled() override { return enabled; }

    bool enabled = true;

private:
    const char* m_name;
    uint16_t m_id;
    std::span<const char* const> m_dimensions;
};

// A long tag with a range choice; its user accessors can be made to fail on one side.
class RangeTag : public TestTag<SDKCheckedLongTagC> {
public:
    RangeTag(SDKDriverBaseC* driver, const char* name, int32_t minimum, int32_t maximum, int32_t step,
             int32_t defaultValue, std::span<const char* const> dimensions = {}, uint16_t id = 0)
        : TestTag(driver, name, id, dimensions),
          m_min(minimum),
          m_max(maximum),
          m_step(step),
          m_default(defaultValue) {}
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override {
        return std::make_unique<SDKChoiceRangeC>(SDKRatC(m_min, 1), SDKRatC(m_max, 1), SDKRatC(m_step, 1),
                                                 SDKRatC(m_default, 1), 1, ValueLists());
    }
    int32_t UserGetLong(int32_t index) override {
        if (failOn && failOn()) Raise(PIX_ERR_SOFTWARE);
        return TestTag::UserGetLong(index);
    }
    void UserSetLong(int32_t index, int32_t value) override {
        if (failOn && failOn()) Raise(PIX_ERR_SOFTWARE);
        TestTag::UserSetLong(index, value);
    }

    std::function<bool()> failOn;  // raises PIX_ERR_SOFTWARE from the user accessors while true

private:
    int32_t m_min, m_max, m_step, m_default;
};

class ListTag : public TestTag<SDKCheckedLongTagC> {
public:
    ListTag(SDKDriverBaseC* driver, const char* name, std::vector<int32_t> values, int32_t defaultValue)
        : TestTag(driver, name, 0, {}), m_values(std::move(values)), m_default(defaultValue) {}
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override {
        return std::make_unique<SDKChoiceListLongC>(m_values, m_default, ValueLists());
    }

private:
    std::vector<int32_t> m_values;
    int32_t m_default;
};

class RationalRangeTag : public TestTag<SDKCheckedRatTagC> {
public:
    RationalRangeTag(SDKDriverBaseC* driver, const char* name, SDKRatC minimum, SDKRatC maximum, SDKRatC step,
                     SDKRatC defaultValue, std::span<const char* const> dimensions = {})
        : TestTag(driver, name, 0, dimensions),
          m_min(minimum),
          m_max(maximum),
          m_step(step),
          m_default(defaultValue) {}
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override {
        return std::make_unique<SDKChoiceRangeC>(m_min, m_max, m_step, m_default, 1, ValueLists());
    }
    SDKRatC UserGetRational(int32_t index) override {
        if (failOn && failOn()) Raise(PIX_ERR_SOFTWARE);
        return TestTag::UserGetRational(index);
    }

    std::function<bool()> failOn;

private:
    SDKRatC m_min, m_max, m_step, m_default;
};

class TextListTag : public TestTag<SDKCheckedAsciiTagC> {
public:
    TextListTag(SDKDriverBaseC* driver, const char* name, std::vector<const char*> items,
                const char* defaultText, std::span<const char* const> dimensions = {})
        : TestTag(driver, name, 0, dimensions), m_default(defaultText) {
        for (const char* item : items) m_items.emplace_back(item);
    }
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override {
        return std::make_unique<SDKChoiceListAsciiC>(m_items, m_default, ValueLists());
    }

private:
    std::vector<SDKAsciiChoiceItemC> m_items;
    std::string m_default;
};

// A free text with a default of its own.
class TextTag : public TestTag<SDKCheckedAsciiTagC> {
public:
    TextTag(SDKDriverBaseC* driver, const char* name, std::string defaultText)
        : TestTag(driver, name, 0, {}), m_default(std::move(defaultText)) {}
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override {
        return std::make_unique<SDKChoiceAnyAsciiC>(this, m_default, 1);
    }

private:
    std::string m_default;
};

// A driver with its Window tag, initialised and defaulted as the driver's start would.
class TagModelTest : public ::testing::Test {
protected:
    TagModelTest() { driver.UseWindowTag(&window); }
    ~TagModelTest() override { driver.BecomeHostThread(); }

    // Initialises and defaults the tags in the order given, as the driver's start does.
    static void Start(std::initializer_list<SDKTagBaseC*> tags) {
        for (SDKTagBaseC* tag : tags) {
            tag->Initialize();
            tag->SetAllDefaults();
        }
    }

    TagTestDriver driver;
    RangeTag window{&driver, "Window", -1, 1, 1, 0, {}, TagId::Window};
};

}  // namespace tagtest
