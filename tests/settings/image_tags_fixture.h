#pragma once
// A driver whose tags have their values and defaults as a start gives them, from the model's
// own configuration, on a duplex feeder. The Window tag is left out of the driver's pointers,
// so that the side bridge of its rule, which runs on every read of Window, stays out of the
// tests of the image settings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config/config_table.h"
#include "core/scoped.h"
#include "engine/model_globals.h"
#include "settings/sdk_driver.h"
#include "started_tags.h"

class ImageTagsDriver : public SDK_DRIVERC {
public:
    SDKCapabilities& Caps() { return m_caps; }
    void RunDialog(int32_t flags) {
        m_dialog.inDialog = 1;
        m_dialog.flags = flags;
    }
    using SDKDriverBaseC::FixUpTagIds;
};

class ImageTagsTest : public ::testing::Test {
protected:
    static constexpr uint32_t DUPLEX_FEEDER = 0x14;

    ImageTagsTest() {
        ModelGlobals().ability.DeviceType = DUPLEX_FEEDER;
        driver.SelectConfigSection(CONFIG_DRIVER_OPTIONS_SECTION);
        driver.LoadCapabilities();
        Start();
    }

    // Every tag gets its values and its id, then its defaults, in the table's order.
    void Start() { StartAllTags(driver); }

    SDKTagBaseC& Tag(ModelTag tag) { return driver.Tag(tag); }
    SDKTagLongC& LongTag(ModelTag tag) { return driver.TagAs<SDKTagLongC>(tag); }
    int32_t Long(ModelTag tag) { return Tag(tag).GetLongValue(); }
    void Set(ModelTag tag, int32_t value) { Tag(tag).SetLong(0, value); }
    std::string Text(ModelTag tag) { return Tag(tag).GetValueText(0, 0); }
    void SelectWindow(const char* window) { Tag(ModelTag::WindowList).SetAscii(window); }

    static std::vector<int32_t> Values(const SDKChoiceBaseC& choice) {
        std::vector<int32_t> values;
        for (int32_t i = 0; i < choice.GetCount(); ++i) values.push_back(choice.GetLong(i));
        return values;
    }
    std::vector<int32_t> Choices(ModelTag tag) { return Values(*Tag(tag).GetChoice()); }
    int32_t DefaultOf(ModelTag tag) { return Tag(tag).GetChoice()->GetLongDefault(0); }
    std::vector<std::string> Words(ModelTag tag) {
        std::vector<std::string> words;
        const int32_t count = Tag(tag).GetChoice()->GetCount();
        for (int32_t i = 0; i < count; ++i) words.push_back(Tag(tag).GetChoiceText(i, 0));
        return words;
    }

    // What the tests change of the module-wide state is put back after each.
    ScopedValue<DeviceAbility> m_ability{ModelGlobals().ability, DeviceAbility{}};
    ScopedValue<bool> m_brightnessEnabled{ModelGlobals().BrightnessEnabled, false};
    ScopedValue<bool> m_contrastEnabled{ModelGlobals().ContrastEnabled, false};
    ScopedValue<bool> m_brightnessChanged{ModelGlobals().BrightnessChanged, false};
    ScopedValue<bool> m_contrastChanged{ModelGlobals().ContrastChanged, false};
    ScopedValue<int32_t> m_keluiFront{ModelGlobals().keluiFrontColor, 0};
    ScopedValue<int32_t> m_keluiBack{ModelGlobals().keluiBackColor, 0};
    ImageTagsDriver driver;
};
