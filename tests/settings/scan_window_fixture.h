/*
 * Builds the state a scan driver finds at start and hands tests short accessors to its tags. The
 * fixture's constructor describes the device in the module-wide globals, derives the model's
 * configuration and the page-size choices from it, and only then loads the driver's capabilities
 * and starts its tags. Tests then write and read through the driver, so a value may pass through
 * the rules of other tags on its way. Because globals, hosts and page sizes are shared by the
 * whole module, scoped members save them before the constructor's body writes them and put them
 * back after the driver is gone.
 */
#pragma once
// A driver started as on the unconfigured virtual scanner: a duplex feeder of 600 x 600 to
// 2550 x 4200 at 300 dpi with pixel alignments of 16. The model's configuration table and
// page-size choices follow that device, every tag has its values, its id and its defaults, and
// the Window tag is the driver's side selector, so that the side bridge of its rule runs on
// every read as it does for a host.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/config/config_table.h"
#include "core/scoped.h"
#include "engine/config_table.h"
#include "engine/model_globals.h"
#include "engine/page_sizes.h"
#include "settings/sdk_driver.h"

class ScanWindowDriver : public SDK_DRIVERC {
public:
    SDKCapabilities& Caps() { return m_caps; }
    // Stores the dialog word and flags in the driver's dialog state; no window is opened by this
    // call.
    void RunDialog(int32_t word, int32_t flags = 0) {
        m_dialog.inDialog = word;
        m_dialog.flags = flags;
    }
    // Runs four passes whose order matters: initialise, fix the ids, cache the pointers, apply the
    // defaults. An IsisError from a tag's Initialize is not caught, so it ends the fixture's
    // construction.
    void Start() {
        {
            // The flag is up for the initialising pass alone; the block ends before the ids are
            // fixed, and the defaults are set with its former value.
            ScopedValue<bool> settingAll(m_bSettingAll, true);
            for (const SDKTagEntry& row : m_tagTable) row.tag->Initialize();
        }
        FixUpTagIds();
        CacheTagPointers();
        for (const SDKTagEntry& row : m_tagTable) row.tag->SetAllDefaults();
    }
};

namespace scanwindow {

constexpr uint32_t DUPLEX_FEEDER = 0x14;
constexpr uint32_t DEVICE_UNITS = 300;  // the device's sizes count 1/300 inch
// In inches the limits are 8.5 x 14 at most and 2 x 2 at least (2550 / 300, 4200 / 300, 600 /
// 300), so a legal page just fits.
constexpr uint32_t MAX_WIDTH = 2550, MAX_LENGTH = 4200, MIN_SIZE = 600;
constexpr uint32_t PIXEL_ALIGNMENT = 16;
constexpr const char* LETTER = "Letter - 8.5 x 11 in";
constexpr const char* LEGAL = "Legal - 8.5 x 14 in";
constexpr const char* SCANNERS_MAXIMUM = "Scanner's Maximum";
constexpr const char* AUTOMATIC = "Automatic";

struct Parts {
    int32_t num;
    int32_t den;
    bool operator==(const Parts&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Parts& p) { return out << p.num << "/" << p.den; }
// Builds a fresh SDKRatC so that equal sizes compare equal whatever fraction the tag holds:
// 4200/300 is compared as 14/1.
inline Parts PartsOf(SDKRatC value) {
    const SDKRatC reduced(value.num, value.den);
    return {reduced.num, reduced.den};
}

template <class F>
IsisError RaisedBy(F&& f) {
    // Only an IsisError is turned into a result; another exception passes on to the test. A result
    // of 0 means that nothing was raised.
    try {
        f();
    } catch (IsisError code) {
        return code;
    }
    return 0;
}

}  // namespace scanwindow

class ScanWindowTest : public ::testing::Test {
protected:
    ScanWindowTest() {
        using namespace scanwindow;
        DeviceAbility& ability = ModelGlobals().ability;
        ability.DeviceType = DUPLEX_FEEDER;
        ability.ADFMaxWidth = MAX_WIDTH;
        ability.ADFMaxLength = MAX_LENGTH;
        ability.ADFMinWidth = MIN_SIZE;
        ability.ADFMinLength = MIN_SIZE;
        ability.modelName = "KM772ZTP";
        ModelGlobals().modelName = "KM772ZTP";

        ConfigTableDevice device;
        device.deviceType = DUPLEX_FEEDER;
        device.feederMaxWidth = MAX_WIDTH;
        device.feederMaxLength = MAX_LENGTH;
        device.feederMinWidth = MIN_SIZE;
        device.feederMinLength = MIN_SIZE;
        device.colourPixelAlignment = PIXEL_ALIGNMENT;
        ResetModelCapabilityWord();
        ApplyDeviceToModelConfig(device);
        // The choices are module-wide, so those of an earlier driver have to go before new ones
        // are built with this driver's address.
        DestroyPageSizeChoices();
        BuildPageSizeChoices(&driver, ability, LETTER);

        driver.SelectConfigSection(CONFIG_DRIVER_OPTIONS_SECTION);
        driver.LoadCapabilities();
        driver.Start();
        // The Window rule remembers reads across drivers; each test starts from none.
        ModelGlobals().windowRule = {};
    }
    // A destructor's body runs before the members are destroyed, so the choices built with
    // `&driver` go while that driver still exists.
    ~ScanWindowTest() override { DestroyPageSizeChoices(); }

    SDKTagBaseC& Tag(ModelTag tag) { return driver.Tag(tag); }
    SDKTagLongC& LongTag(ModelTag tag) { return driver.TagAs<SDKTagLongC>(tag); }
    int32_t Long(ModelTag tag) { return Tag(tag).GetLongValue(); }
    // Reads with UserGetLong, where Long goes through GetLongValue; a test uses it to look at what
    // a write to another tag left in this one.
    int32_t Stored(ModelTag tag) { return Tag(tag).UserGetLong(0); }
    void Set(ModelTag tag, int32_t value) { Tag(tag).SetLong(0, value); }
    scanwindow::Parts Rational(ModelTag tag) { return scanwindow::PartsOf(Tag(tag).GetRational(0)); }
    void SetRational(ModelTag tag, int32_t num, int32_t den) { Tag(tag).SetRational(0, num, den); }
    std::string Text(ModelTag tag) { return Tag(tag).GetAscii(); }
    void SetText(ModelTag tag, const char* text) { Tag(tag).SetAscii(text); }
    std::string ValueText(ModelTag tag) { return Tag(tag).GetValueText(0, 0); }

    static std::vector<int32_t> Values(const SDKChoiceBaseC& choice) {
        std::vector<int32_t> values;
        for (int32_t i = 0; i < choice.GetCount(); ++i) values.push_back(choice.GetLong(i));
        return values;
    }
    std::vector<int32_t> Choices(ModelTag tag) { return Values(*Tag(tag).GetChoice()); }
    std::vector<std::string> Words(ModelTag tag) {
        std::vector<std::string> words;
        const int32_t count = Tag(tag).GetChoice()->GetCount();
        for (int32_t i = 0; i < count; ++i) words.push_back(Tag(tag).GetChoiceText(i, 0));
        return words;
    }

    // The module-wide state a test changes is put back after it.
    ScopedValue<DeviceAbility> m_ability{ModelGlobals().ability, DeviceAbility{}};
    // These members are set up before the constructor's body runs, so the model name and ability
    // written there are undone as well.
    ScopedValue<std::string> m_modelName{ModelGlobals().modelName, std::string()};
    ScopedValue<std::array<bool, static_cast<size_t>(HostProgram::Count)>> m_hosts{ModelGlobals().hostFlags,
                                                                                   {}};
    ScopedValue<bool> m_sheetHasParent{ModelGlobals().sheetHasParent, false};
    ScopedValue<bool> m_mainPageClosed{ModelGlobals().mainPageClosed, false};
    ScopedValue<bool> m_inBatch{ModelGlobals().inBatch, false};
    ScopedValue<int32_t> m_formatToRestore{ModelGlobals().formatToRestore, 0};
    ScopedValue<bool> m_brightnessEnabled{ModelGlobals().BrightnessEnabled, false};
    ScopedValue<bool> m_contrastEnabled{ModelGlobals().ContrastEnabled, false};
    ScopedValue<bool> m_brightnessChanged{ModelGlobals().BrightnessChanged, false};
    ScopedValue<bool> m_contrastChanged{ModelGlobals().ContrastChanged, false};
    // Declared last on purpose: it is constructed after the globals above were cleared and
    // destroyed before they are put back.
    ScanWindowDriver driver;
};
