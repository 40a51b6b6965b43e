#pragma once
// The tag kinds of the test driver, each declared in one line by the driver.

#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/choices/choice.h"
#include "core/driver_base.h"
#include "core/settings/setscan.h"
#include "core/text.h"
#include "core/tags/tag.h"
#include "core/tags/toolkit/profile_name_select.h"
#include "test_tag_ids.h"

// The identity every test tag shares: a name, an id and its dimension tags.
template <class Checked>
class NamedTag : public Checked {
public:
    NamedTag(SDKDriverBaseC* driver, const char* name, uint16_t id,
             std::span<const char* const> dimensions = {})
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
    RangeTag(SDKDriverBaseC* driver, const char* name, uint16_t id, int32_t minimum, int32_t maximum,
             int32_t step, int32_t defaultValue, std::span<const char* const> dimensions = {})
        : NamedTag(driver, name, id, dimensions),
          m_min(minimum),
          m_max(maximum),
          m_step(step),
          m_default(defaultValue) {}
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
    RationalListTag(SDKDriverBaseC* driver, const char* name, uint16_t id,
                    std::initializer_list<int32_t> values, int32_t defaultValue)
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
    TextListTag(SDKDriverBaseC* driver, const char* name, uint16_t id,
                std::initializer_list<const char*> items, const char* defaultText)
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

// Scan-ahead as a model has it: the host switching it off asks a running scan to stop.
class ScanAheadTag : public ListTag {
public:
    using ListTag::ListTag;
    void UserSetLong(int32_t index, int32_t value) override {
        ListTag::UserSetLong(index, value);
        if (value == 0) Driver()->SetScanStop();
    }
};

// A per-side setting whose back side takes less than its front, as a back camera of fewer levels
// would: a write above the back's maximum is refused while the back is selected.
class SideLimitedTag : public RangeTag {
public:
    SideLimitedTag(SDKDriverBaseC* driver, const char* name, uint16_t id, int32_t maximum,
                   int32_t backMaximum, int32_t defaultValue, std::span<const char* const> dimensions)
        : RangeTag(driver, name, id, 0, maximum, 1, defaultValue, dimensions), m_backMaximum(backMaximum) {}
    void UserSetLong(int32_t index, int32_t value) override {
        if (value > m_backMaximum && Driver()->WindowTag()->GetLong(0) == WINDOW_BACK) Raise(PIX_ERR_PARAM);
        RangeTag::UserSetLong(index, value);
    }

private:
    int32_t m_backMaximum;
};

// A framework tag whose ISIS id is known only once the driver runs, as a model may number a tag
// by the device it finds: the table learns the id when the start re-reads every id.
class LateIdTag : public ListTag {
public:
    using ListTag::ListTag;
    uint16_t GetID() override { return Driver()->IsDriverStarted() ? ListTag::GetID() : 0; }
};

// A window on the driver's own state for the tests: reads and writes go to the functions the
// driver gives, and there is no default that a start would put back.
class ProbeTag : public NamedTag<SDKTagLongC> {
public:
    using Read = std::function<int32_t()>;
    using Write = std::function<void(int32_t)>;

    ProbeTag(SDKDriverBaseC* driver, const char* name, uint16_t id, Read read, Write write = {})
        : NamedTag(driver, name, id), m_read(std::move(read)), m_write(std::move(write)) {}
    int32_t GetLong(int32_t) override { return m_read(); }
    void SetLong(int32_t, int32_t value) override {
        if (!m_write) Raise(PIX_ERR_PARAM);
        m_write(value);
    }
    void SetAllDefaults() override {}

private:
    Read m_read;
    Write m_write;
};

// Compression as a scanner with a Group 4 mode of its own has it: 4 is a choice only while
// the mode is offered.
class CompressionTag : public NamedTag<SDKCheckedLongTagC> {
public:
    CompressionTag(SDKDriverBaseC* driver, uint16_t id, const std::atomic<int32_t>& group4Offered)
        : NamedTag(driver, "Compression", id), m_group4Offered(group4Offered) {}
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override {
        static constexpr int32_t kPlain[] = {1, 2, 7};
        static constexpr int32_t kWithGroup4[] = {1, 2, 4, 7};
        const std::span<const int32_t> values = m_group4Offered ? std::span<const int32_t>(kWithGroup4) : kPlain;
        return std::make_unique<SDKChoiceListLongC>(std::vector<int32_t>(values.begin(), values.end()), 1,
                                                    ValueLists());
    }

private:
    const std::atomic<int32_t>& m_group4Offered;
};

// A text window on the driver's own state: reads give what the driver's function answers.
class TextProbeTag : public NamedTag<SDKTagAsciiC> {
public:
    using Read = std::function<std::string()>;

    TextProbeTag(SDKDriverBaseC* driver, const char* name, uint16_t id, Read read)
        : NamedTag(driver, name, id), m_read(std::move(read)) {}
    std::string GetAscii() override { return m_read(); }
    std::string GetValueText(int32_t, int32_t) override { return m_read(); }
    void SetAscii(const char*) override { Raise(PIX_ERR_PARAM); }
    void SetAllDefaults() override {}

private:
    Read m_read;
};

// A text that acts when written: the test driver's commands that take a name.
class TextCommandTag : public NamedTag<SDKTagAsciiC> {
public:
    using Run = std::function<void(const std::string&)>;

    TextCommandTag(SDKDriverBaseC* driver, const char* name, uint16_t id, Run run)
        : NamedTag(driver, name, id), m_run(std::move(run)) {}
    std::string GetAscii() override { return {}; }
    std::string GetValueText(int32_t, int32_t) override { return {}; }
    void SetAscii(const char* text) override { m_run(text ? text : ""); }
    void SetAllDefaults() override {}

private:
    Run m_run;
};

// The scanner choice, "model on device", as a host never sees it: its default comes from the
// settings file, as a model's choice does, and is "TESTDRV on None" while the file names none.
class ScannerChoiceTag : public NamedTag<SDKCheckedAsciiTagC> {
public:
    explicit ScannerChoiceTag(SDKDriverBaseC* driver) : NamedTag(driver, "Config_1", 0) {}
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override {
        const std::string section = GetDriverBaseName();
        std::string model = ReadSetscanText(section.c_str(), "Model");
        std::string device = ReadSetscanText(section.c_str(), "Connection");
        if (model.empty() && device.empty()) model = test_tags::MODEL, device = "None";
        return std::make_unique<SDKChoiceAnyAsciiC>(this, model + " on " + device, 1);
    }
};

// The preset selection as a model has it, in short: selecting a preset that exists (or
// "[Default]") loads it and reports a load that failed.
class PresetSelectionTag : public NamedTag<SDKCheckedTagC<SDKTagProfileNameSelectC>> {
public:
    explicit PresetSelectionTag(SDKDriverBaseC* driver)
        : NamedTag(driver, "ProfileNameSelect", test_tags::PROFILE_NAME_SELECT) {}
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override {
        return std::make_unique<SDKChoiceAnyAsciiC>(this, kDefaultPreset, 1);
    }
    void UserSetAscii(const char* text) override {
        SDKDriverBaseC& driver = *Driver();
        const std::string name = text ? text : "";
        const bool isDefault = name == kDefaultPreset;
        if (!isDefault && !driver.PresetExists(name.c_str())) return;
        m_bModified = false;
        NamedTag::UserSetAscii(name.c_str());
        if (driver.IsSettingAll()) return;
        if (isDefault) driver.GetDefaultPreset(false);
        const int32_t result = driver.ReadPresetDescription();
        // The preset's own values hold the name that was selected when it was saved.
        NamedTag::UserSetAscii(name.c_str());
        if (result != 0 && !isDefault) Raise(result);
    }

    static constexpr const char* kDefaultPreset = "[Default]";
};

// The name of the next save: taken only while the test plays the Presets dialog, and kept out
// of the presets themselves.
class PresetNameTag : public TextTag {
public:
    PresetNameTag(SDKDriverBaseC* driver, const bool& dialogOpen)
        : TextTag(driver, "ProfileNewName", test_tags::PROFILE_NEW_NAME, "[Default]"), m_dialogOpen(dialogOpen) {}
    bool IsEnabled() override { return m_dialogOpen; }
    bool IsPersistent() override { return false; }
    std::string GetDisabledValue() override { return UserGetAscii(); }

private:
    const bool& m_dialogOpen;
};
