/*
 * Implements the tags through which a host picks, names and describes presets. A write of the
 * selection runs from UserSetAscii into LoadPreset, which fills the other tags; a read runs
 * through UserGetAscii, which may first write a missing default preset and then adapts the name to
 * changed settings or a lost file. Building the list reads the selection's own text, and reading
 * can write a preset, so two member flags stop these paths from re-entering themselves. The
 * read-only name and the enabler follow whichever preset is selected.
 */
#include "settings/tags/preset_tags.h"

#include <vector>

#include "core/isis_tag_ids.h"
#include "core/log/log.h"
#include "core/persistence/ini_file.h"
#include "core/presets/preset_names.h"
#include "core/presets/preset_texts.h"
#include "core/scoped.h"
#include "engine/model_globals.h"
#include "settings/sdk_driver.h"

namespace {

// The leading space belongs to the mark: "Invoice" reads as "Invoice [Deleted]". The localised
// form is both what gets appended and what is searched for.
constexpr const char* DELETED_MARK = " [Deleted]";
constexpr const char* DEFAULT_DESCRIPTION = "Default settings.";
constexpr const char* PANEL_LABEL = "Preset:";
// BuildProfileList's entries for the selection; its own name may make one more.
constexpr size_t PRESET_LIST_SIZE = 255;

constexpr int32_t kOffOn[] = {0, 1};

// The display form of a preset name: "[Default]" in the driver's language, any other name as
// the user gave it.
std::string PresetDisplayWord(SDKDriverBaseC* driver, const std::string& text) {
    if (IsDefaultPresetName(driver, text)) return DefaultPresetDisplayName(driver);
    return text;
}

}  // namespace

// ProfileNameSelect -------------------------------------------------------------------------

std::unique_ptr<SDKChoiceBaseC> ProfileNameSelectSuperC::BuildChoice() {
    // Reading the tag's own text below builds a choice too: that one offers any text.
    if (m_bBuildingList) return std::make_unique<SDKChoiceAnyAsciiC>(this, std::string(), 1);
    std::vector<SDKAsciiChoiceItemC> presets = Owner().BuildProfileList(PRESET_LIST_SIZE);
    std::string current;
    {
        // GetAscii comes back into BuildChoice, which would recurse without end if the flag were
        // not set; the inner block clears it again before the real list is made.
        ScopedValue<bool> building(m_bBuildingList, true);
        current = GetAscii();
    }
    // Keeps the current text among its own choices. If the file of "Invoice" is gone, the text
    // "Invoice [Deleted]" matches no preset and gets an entry of its own.
    if (!Owner().PresetExists(current.c_str()) && !IsDefaultPresetName(&Owner(), current))
        presets.emplace_back(current);
    // The first entry serves as the default choice, so the list must not be empty here.
    const std::string first = presets.front().text;
    return std::make_unique<SDKChoiceListAsciiC>(presets, first, ValueLists());
}

std::string ProfileNameSelectSuperC::GetDisabledValue() { return DefaultPresetDisplayName(&Owner()); }

std::string ProfileNameSelectSuperC::UserGetAscii() {
    std::string name = StoredAscii();
    // While all tags are being set, the stored name is returned untouched: no default preset is
    // written and no mark is added.
    if (IsSettingAll()) return name;
    SDK_DRIVERC& owner = Owner();
    if (!m_bModified && !owner.PresetExists(name.c_str()) && IsDefaultPresetName(&owner, name)) {
        if (m_bWritingDefault) return name;
        // Writing the default preset may read this tag again; the flag makes that nested read
        // return the stored name instead of starting a second write.
        ScopedValue<bool> writing(m_bWritingDefault, true);
        owner.GetDefaultPreset(true);
        name = StoredAscii();
    }
    // Changed settings are answered before the deleted test, so a new, free name is never marked
    // as deleted.
    if (m_bModified) return owner.GetPresetDisplayName(name.c_str());
    const std::string deleted = LocalizedText(&owner, DELETED_MARK);
    // The search keeps a stored name that already carries the mark from getting it twice.
    if (!owner.PresetExists(name.c_str()) && name.find(deleted) == std::string::npos) return name + deleted;
    SDKPrint("ProfileNameSelect reads %s", name.c_str());
    return name;
}

void ProfileNameSelectSuperC::UserSetAscii(const char* text) {
    const std::string name = text ? text : "";
    SDK_DRIVERC& owner = Owner();
    // Null counts as an empty name. An unknown name is dropped without an error, so a host that
    // writes back "Invoice [Deleted]" changes nothing.
    if (!owner.PresetExists(name.c_str()) && name != DefaultPresetDisplayName(&owner)) return;
    const std::string cleaned = ReplaceIllegalChars(name);
    // During a write of all tags only the name is stored, since loading a preset would overwrite
    // the other tags in the midst of it.
    if (!IsSettingAll()) {
        const bool isDefault = IsDefaultPresetName(&owner, cleaned);
        if (isDefault) {
            SDKPrint("Setting ProfileNameSelect, setting <default> settings");
            owner.GetDefaultPreset(false);
        }
        SDKPrint("Setting ProfileNameSelect, restoring settings");
        LoadPreset(cleaned, isDefault);
    }
    // A failed load raises inside LoadPreset, so this line and the store below are reached only
    // after success.
    m_bModified = false;
    // The preset's own values hold the name that was selected when it was saved.
    StoreAscii(cleaned.c_str());
}

void ProfileNameSelectSuperC::LoadPreset(const std::string& name, bool isDefault) {
    SDK_DRIVERC& owner = Owner();
    // "[Default]" holds what the tags have just been given; its load adds nothing to report.
    if (isDefault) {
        StoreAscii(name.c_str());
        try {
            owner.ReadPresetDescription();
        } catch (IsisError) {
        }
        return;
    }
    // The settings of a preset that loaded part way are no preset's: every setting, the
    // selection too, goes back as it was.
    owner.TagSaveValue(0);
    // Stored after the save, so that a restore brings back the previous selection, and before the
    // read, which is given no name.
    StoreAscii(name.c_str());
    int32_t result;
    // Failure can arrive as a return value or as a thrown code; both end up in result.
    try {
        result = owner.ReadPresetDescription();
    } catch (IsisError code) {
        result = code;
    }
    if (result != 0) {
        // The restore must precede Raise, which leaves the method. Each saved set is ended once,
        // by this restore or by the flush below.
        owner.TagRestoreValue(0);
        Raise(result);
    }
    owner.TagFlushValue(0);
}

std::string ProfileNameSelectSuperC::GetChoiceText(int32_t choiceIndex, int32_t /*mask*/) {
    const std::unique_ptr<SDKChoiceBaseC> choice = GetChoice();
    if (!choice) return {};
    return PresetDisplayWord(&Owner(), choice->GetAscii(choiceIndex));
}

std::string ProfileNameSelectSuperC::GetValueText(int32_t /*index*/, int32_t /*mask*/) {
    return PresetDisplayWord(&Owner(), GetAscii());
}

// The texts of the next save ----------------------------------------------------------------

std::unique_ptr<SDKChoiceBaseC> PresetTextTagC::BuildChoice() {
    return std::make_unique<SDKChoiceAnyAsciiC>(this, LocalizedText(&Owner(), m_englishDefault), 1);
}

bool ProfileNewNameSuperC::IsEnabled() {
    const ModelGlobalsC& globals = ModelGlobals();
    return globals.presetsDialogOpen || globals.testHost;
}

// ProfileReadOnlyName ------------------------------------------------------------------------

std::unique_ptr<SDKChoiceBaseC> ProfileReadOnlyNameSuperC::BuildChoice() {
    auto& selection = Owner().TagAs<SDKTagProfileNameSelectC>(ModelTag::ProfileNameSelect);
    // A list of one entry that is also its default, so the selected name is the sole value on
    // offer.
    const SDKAsciiChoiceItemC selected[] = {SDKAsciiChoiceItemC(selection.GetSelectedName())};
    return std::make_unique<SDKChoiceListAsciiC>(selected, selected[0].text, ValueLists());
}

std::string ProfileReadOnlyNameSuperC::GetValueText(int32_t /*index*/, int32_t /*mask*/) {
    return PresetDisplayWord(&Owner(), GetAscii());
}

// ProfileUnprotectedEnabler ------------------------------------------------------------------

bool ProfileUnprotectedEnablerSuperC::IsEnabled() {
    if (IsSettingAll()) return true;
    SDK_DRIVERC& owner = Owner();
    const std::string selected = owner.SelectedPresetName();
    // The default and a deleted preset are ruled out first, so the write test is made only for an
    // existing preset's file.
    if (IsDefaultPresetName(&owner, selected) || !owner.PresetExists(selected.c_str())) return false;
    return CanWriteIniFile(owner.GetPresetFileName(selected.c_str()).c_str());
}

// PresetPanelLabel ---------------------------------------------------------------------------

std::unique_ptr<SDKChoiceBaseC> PresetPanelLabelSuperC::BuildChoice() {
    return std::make_unique<SDKChoiceOneAsciiC>(LocalizedText(&Owner(), PANEL_LABEL));
}

// Tags without an ISIS id pass 0. Of these tags, just the selection and the description are
// persistent.
PresetTags::PresetTags(SDK_DRIVERC* owner)
    : ProfileSave(owner, {"ProfileSave", 0, Persistence::No}, ""),
      ProfileDelete(owner, {"ProfileDelete", 0, Persistence::No}, ""),
      ProfileImport(owner, {"ProfileImport", 0, Persistence::No}, ""),
      ProfileSettings(owner, {"ProfileSettings", 0, Persistence::No}),
      ProfileNewName(owner, {"ProfileNewName", TagId::ProfileNewName, Persistence::No}, DEFAULT_PRESET_NAME),
      ProfileNameSelect(owner, {"ProfileNameSelect", TagId::ProfileNameSelect, Persistence::Yes}),
      ProfileNewDescription(owner, {"ProfileNewDescription", TagId::ProfileNewDescription, Persistence::Yes},
                            DEFAULT_DESCRIPTION),
      ProfileReadOnlyName(owner, {"ProfileReadOnlyName", 0, Persistence::No}),
      ProfileUnprotectedEnabler(owner, {"ProfileUnprotectedEnabler", 0, Persistence::No}, kOffOn, 0),
      PresetPanelLabel(owner, {"PresetPanelLabel", 0, Persistence::No}) {}
