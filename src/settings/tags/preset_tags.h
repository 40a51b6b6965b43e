#pragma once
// Presets as the host and the dialogs see them. The selection's choice is the list of presets,
// and selecting one loads it into every other tag; the name and the description are those of
// the next save. The preset page's buttons and label have tags of their own for their names
// and rules.

#include <memory>
#include <string>

#include "core/tags/toolkit/profile_name_select.h"
#include "settings/model_tag.h"

extern template class ModelTagC<SDKTagProfileNameSelectC>;

// The selected preset. It reads as a new, free name once the settings differ from the preset,
// and with " [Deleted]" once the preset's file is gone.
class ProfileNameSelectSuperC : public ModelTagC<SDKTagProfileNameSelectC> {
public:
    using ModelTagC::ModelTagC;
    // "[Default]", the presets of the folder, and the current name when no preset has it.
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    std::string GetDisabledValue() override;
    std::string UserGetAscii() override;
    // Loads the preset; a name no preset has is ignored.
    void UserSetAscii(const char* name) override;
    std::string GetChoiceText(int32_t choiceIndex, int32_t mask) override;
    std::string GetValueText(int32_t index, int32_t mask) override;
    // The periodic status refresh leaves the selection as the user left it.
    bool RefreshOnPoll() override { return false; }

private:
    // Selects the preset and loads it; a failed load (of any preset but "[Default]") is raised
    // and changes no setting.
    void LoadPreset(const std::string& name, bool isDefault);

    bool m_bBuildingList = false;    // the list reads the tag's own text
    bool m_bWritingDefault = false;  // a read is writing the missing "[Default]" preset
};

// A text of the next save: any text, the localised `englishDefault` by default. Disabled, it
// still reads as the text it holds.
class PresetTextTagC : public ModelAsciiTagC {
public:
    PresetTextTagC(SDK_DRIVERC* owner, const ModelTagInfo& info, const char* englishDefault)
        : ModelAsciiTagC(owner, info), m_englishDefault(englishDefault) {}
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    std::string GetDisabledValue() override { return UserGetAscii(); }

private:
    const char* m_englishDefault;
};

// Taken only in the Presets dialog (and from the ISIS test program): elsewhere a host's write
// would pick the name of the next save behind the user's back.
class ProfileNewNameSuperC : public PresetTextTagC {
public:
    using PresetTextTagC::PresetTextTagC;
    bool IsEnabled() override;
};

// The selected preset's name, for a control that shows it without offering a choice.
class ProfileReadOnlyNameSuperC : public ModelAsciiTagC {
public:
    using ModelAsciiTagC::ModelAsciiTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    std::string GetValueText(int32_t index, int32_t mask) override;
};

// Enables the controls that change the selected preset's file: not for "[Default]", nor for a
// preset whose file cannot be written.
class ProfileUnprotectedEnablerSuperC : public LongListTagC {
public:
    using LongListTagC::LongListTagC;
    bool IsEnabled() override;
};

class PresetPanelLabelSuperC : public ModelAsciiTagC {
public:
    using ModelAsciiTagC::ModelAsciiTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
};

// The tags, in the model's table order; the constructor gives each its values.
struct PresetTags {
    explicit PresetTags(SDK_DRIVERC* owner);

    // The preset page's buttons: "Save &As...", "&Delete..." and "Imp&ort...".
    TextAnyTagC ProfileSave;
    TextAnyTagC ProfileDelete;
    TextAnyTagC ProfileImport;
    LongAnyTagC ProfileSettings;  // the Main page's button that opens the Presets dialog
    ProfileNewNameSuperC ProfileNewName;
    ProfileNameSelectSuperC ProfileNameSelect;
    PresetTextTagC ProfileNewDescription;
    ProfileReadOnlyNameSuperC ProfileReadOnlyName;
    ProfileUnprotectedEnablerSuperC ProfileUnprotectedEnabler;
    PresetPanelLabelSuperC PresetPanelLabel;
};
