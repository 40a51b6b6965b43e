// Tag files through PixMain: PIX_TAG_SAVE_FILE and PIX_TAG_RESTORE_FILE with an INI file, and
// their Ex forms with the host's own callbacks.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "../core/setscan_files.h"
#include "driver_fixture.h"
#include "seeded_settings.h"

namespace {

// Takes a started driver's settings out to a file or to host callbacks and back, and checks the
// outcome through the host's own reads. The usual round is change, save, reset to defaults,
// restore and compare; without the reset, a restore that did nothing would pass. A message names a
// section and a file, or passes zero for both to use the module's own section of the user's
// settings file. The Ex forms take a function and a data pointer instead, so the round also runs
// against a map in memory or the Windows profile functions.
constexpr const char* kDefaultSection = "TESTDRV-TESTDRV";  // module name, "-", ScannerID

class TagFileTest : public StartedDriverTest {
protected:
    // Both strings travel as bare addresses in the message parameters, so they have to live until
    // Send returns. The raw result comes back, which is why failures are compared with
    // CombineResult and not with a bare error number.
    int32_t Save(const char* section, const std::string& file) {
        return driver.Send(PIX_TAG_SAVE_FILE, ValueOf(section), ValueOf(file.c_str()));
    }
    int32_t Restore(const char* section, const std::string& file) {
        return driver.Send(PIX_TAG_RESTORE_FILE, ValueOf(section), ValueOf(file.c_str()));
    }
    int32_t ResetToDefaults() { return driver.Send(PIX_TAG_SET_DEFAULT, 0, 0); }

    SetscanFiles setscan;
    SavedIniFile file{TempFolder() + "tag-file-test.ini"};
};

TEST_F(TagFileTest, SaveResetRestoreGivesBackEverySettingForSeededRandomSettings) {
    const std::vector<std::string> defaults = seeded::ReadSettings(driver);
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        seeded::WriteRandomSettings(driver, seed);
        // Read back instead of predicted: WriteRandomSettings ignores the answers to its writes,
        // so what the driver reports now is the reference for the restore.
        const std::vector<std::string> chosen = seeded::ReadSettings(driver);
        ASSERT_EQ(Save("Settings", file.Path()), 0);
        ASSERT_EQ(ResetToDefaults(), 0);
        ASSERT_EQ(seeded::ReadSettings(driver), defaults);
        ASSERT_EQ(Restore("Settings", file.Path()), 0);
        EXPECT_EQ(seeded::ReadSettings(driver), chosen);
    }
}

TEST_F(TagFileTest, WithoutSectionAndFileTheModulesSectionOfTheUsersSettingsFileIsReplaced) {
    // A leftover under a key the settings do not use: it would survive a save that merged into the
    // old section, so its absence below proves the section was replaced.
    setscan.perUser.Write(kDefaultSection, "Stale", "1");
    driver.SetLong(test_tags::WINDOW, 0, seeded::WINDOW_BACK);
    // With the back selected the write reaches that side alone, so the file gets 33 under
    // Brightness(-1) while Brightness(1) keeps the front's untouched 128.
    driver.SetLong(test_tags::BRIGHTNESS, 0, 33);
    driver.SetLong(test_tags::WINDOW, 0, seeded::WINDOW_BOTH);
    driver.Send(PIX_TAG_SET_LENGTH, TagParam(test_tags::STEPPED), 2);
    driver.SetLong(test_tags::STEPPED, 1, 8);
    driver.SetRational(test_tags::XRESOLUTION, 0, {300, 1});
    ASSERT_EQ(driver.Send(PIX_TAG_SAVE_FILE, 0, 0), 0);

    EXPECT_EQ(setscan.perUser.Read(kDefaultSection, "Stale"), "");
    EXPECT_EQ(setscan.perUser.Read(kDefaultSection, "Brightness(-1)"), "33");
    EXPECT_EQ(setscan.perUser.Read(kDefaultSection, "Brightness(1)"), "128");
    EXPECT_EQ(setscan.perUser.Read(kDefaultSection, "Stepped.Length"), "2");
    EXPECT_EQ(setscan.perUser.Read(kDefaultSection, "Stepped"), "0 8");
    EXPECT_EQ(setscan.perUser.Read(kDefaultSection, "XResolution"), "300");
    EXPECT_EQ(setscan.perUser.Read(kDefaultSection, "Hidden"), "") << "a tag without an id is not persistent";

    ASSERT_EQ(ResetToDefaults(), 0);
    ASSERT_EQ(driver.Send(PIX_TAG_RESTORE_FILE, 0, 0), 0);
    driver.SetLong(test_tags::WINDOW, 0, seeded::WINDOW_BACK);
    EXPECT_EQ(Long(test_tags::BRIGHTNESS), 33);
}

TEST_F(TagFileTest, AFileThatCannotBeWrittenIsReportedAndNothingElseChanges) {
    file.Replace("[Settings]\r\nBrightness(1)=7\r\n");
    SetFileAttributesA(file.Path().c_str(), FILE_ATTRIBUTE_READONLY);
    const int32_t readOnly = Save("Settings", file.Path());
    // The attribute comes off before the checks, so the outcome is held in a variable; the file
    // can then be written again whatever they find.
    SetFileAttributesA(file.Path().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(readOnly, CombineResult(PIX_ERR_FILECREATE, 0));
    EXPECT_EQ(file.Read("Settings", "Brightness(1)"), "7");
    EXPECT_EQ(Save("Settings", TempFolder() + "no-such-folder\\settings.ini"),
              CombineResult(PIX_ERR_FILECREATE, 0));
}

// A file someone else wrote, cut short or scribbled on, is read as far as it makes sense; the
// driver stays whole and keeps its side selector on its values.
TEST_F(TagFileTest, DamagedOrTruncatedFilesNeverCrashTheDriver) {
    seeded::WriteRandomSettings(driver, 99);
    ASSERT_EQ(Save("Settings", file.Path()), 0);
    const std::string good = ReadWholeFile(file.Path());
    const std::string hostile[] = {
        "Window=7\r\n",
        "Window=-2147483648\r\n",
        "Stepped.Length=999999999\r\nStepped=1 2 3\r\n",
        "Stepped.Length=-1\r\n",
        "Brightness(1)=abc def\r\n",
        "XResolution=1/0 -5/-7 x/y\r\n",
        "XResolution.Length=65535\r\n",
        "PageSize=" + std::string(5000, 'p') + "\r\n",
        "Note=\x01\x02\x01\r\n",
        "=\r\n[\r\n]]]\r\n",
        std::string(3, '\0') + "\r\n",
    };
    // A fixed seed makes the damage repeat from run to run, so the variant number printed with a
    // failure leads back to the same text.
    std::mt19937 random(7);
    for (int variant = 0; variant < 60; ++variant) {
        std::string text = good;
        switch (variant % 3) {
            case 0:
                text.resize(std::uniform_int_distribution<size_t>(0, good.size())(random));
                break;
            case 1:
                for (int flips = 0; flips < 20; ++flips) {
                    text[std::uniform_int_distribution<size_t>(0, text.size() - 1)(random)] =
                        static_cast<char>(random());
                }
                break;
            default:
                // Variants 2, 5, 8 and so on land here. Dividing by 3 numbers them 0 to 19, enough
                // to use each of the 11 entries at least once; variant 35 gives 11, which wraps to
                // entry 0.
                text += hostile[static_cast<size_t>(variant / 3) % std::size(hostile)];
                break;
        }
        file.Replace(text);
        const int32_t result = Restore("Settings", file.Path());
        EXPECT_TRUE(result == 0 || result < 0) << variant;
        // Starts outside -1 to 1, so a read that reported success without storing a value would
        // fail the range check.
        int32_t window = 99;
        ASSERT_EQ(driver.GetLong(test_tags::WINDOW, 0, window), 0) << variant;
        ASSERT_TRUE(window >= -1 && window <= 1) << variant;
        ASSERT_EQ(Save("Settings", TempFolder() + "tag-file-test-again.ini"), 0) << variant;
    }
    DeleteFileA((TempFolder() + "tag-file-test-again.ini").c_str());
}

// The host's own store for the Ex forms: what the callbacks were given, keyed as they were.
struct HostStore {
    std::map<std::string, std::string> values;
    std::vector<std::string> contexts;
    // What HostWrite answers after it has stored the value; anything but 0 plays a host whose
    // store fails.
    int32_t failWith = 0;
};

int32_t ISISAPI HostWrite(void* context, const char* key, const char* value, void* data) {
    auto& store = *static_cast<HostStore*>(data);
    store.contexts.emplace_back(static_cast<const char*>(context));
    store.values[key] = value;
    return store.failWith;
}

// Answers like GetPrivateProfileStringA: a missing key yields the default text, and the return is
// the number of characters copied without the terminator. One byte is kept for the terminator, so
// a size of 4 turns "Letter" into "Let" and returns 3; size must be at least 1.
int32_t ISISAPI HostRead(void* context, const char* key, const char* defaultText, char* buffer, int32_t size,
                         void* data) {
    auto& store = *static_cast<HostStore*>(data);
    store.contexts.emplace_back(static_cast<const char*>(context));
    const auto found = store.values.find(key);
    const std::string value = found != store.values.end() ? found->second : defaultText;
    const size_t length = std::min(value.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, value.data(), length);
    buffer[length] = '\0';
    return static_cast<int32_t>(length);
}

TEST_F(TagFileTest, TheExFormsHandEveryKeyToTheHostsCallbacks) {
    seeded::WriteRandomSettings(driver, 5);
    const std::vector<std::string> chosen = seeded::ReadSettings(driver);
    HostStore store;
    ASSERT_EQ(driver.Send(PIX_TAG_SAVE_FILEEX, ValueOf(reinterpret_cast<void*>(&HostWrite)), ValueOf(&store)),
              0);
    EXPECT_EQ(store.values.count("Brightness(-1)"), 1u);
    // So far just the save has filled the list. The message carries no section, so the driver
    // hands the callback the module's own name for it.
    for (const std::string& context : store.contexts) ASSERT_EQ(context, kDefaultSection);

    ASSERT_EQ(driver.Send(PIX_TAG_SET_DEFAULT, 0, 0), 0);
    ASSERT_EQ(
        driver.Send(PIX_TAG_RESTORE_FILEEX, ValueOf(reinterpret_cast<void*>(&HostRead)), ValueOf(&store)), 0);
    EXPECT_EQ(seeded::ReadSettings(driver), chosen);

    store.failWith = PIX_ERR_FILEOPEN;
    EXPECT_EQ(driver.Send(PIX_TAG_SAVE_FILEEX, ValueOf(reinterpret_cast<void*>(&HostWrite)), ValueOf(&store)),
              CombineResult(PIX_ERR_FILEOPEN, 0));
    EXPECT_EQ(driver.Send(PIX_TAG_SAVE_FILEEX, 0, ValueOf(&store)), CombineResult(PIX_ERR_PARAM, 0));
}

// The callbacks have the shape of the Windows profile functions, the section standing where
// the context does: a host may pass those functions themselves.
TEST_F(TagFileTest, TheWindowsProfileFunctionsServeAsTheExFormsCallbacks) {
    driver.SetLong(test_tags::CONTRAST, 0, 17);
    // The file's path takes the place of the data pointer, the last argument of both profile
    // functions, so the calls reach the INI file with no adapter between.
    const int32_t write = ValueOf(reinterpret_cast<void*>(&WritePrivateProfileStringA));
    const int32_t read = ValueOf(reinterpret_cast<void*>(&GetPrivateProfileStringA));
    ASSERT_EQ(driver.Send(PIX_TAG_SAVE_FILEEX, write, ValueOf(file.Path().c_str())), 0);
    EXPECT_EQ(file.Read(kDefaultSection, "Contrast"), "17");
    ASSERT_EQ(driver.Send(PIX_TAG_SET_DEFAULT, 0, 0), 0);
    ASSERT_EQ(driver.Send(PIX_TAG_RESTORE_FILEEX, read, ValueOf(file.Path().c_str())), 0);
    EXPECT_EQ(Long(test_tags::CONTRAST), 17);
}

}  // namespace
