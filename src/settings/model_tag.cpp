#include "settings/model_tag.h"

#include "core/tags/toolkit/config_1.h"
#include "core/tags/toolkit/mode_tag.h"
#include "core/tags/toolkit/page_size_tag.h"
#include "core/tags/toolkit/profile_name_select.h"
#include "core/text.h"
#include "engine/model_globals.h"
#include "settings/sdk_driver.h"
#include "transport/network/network_config_tags.h"

template <class Leaf>
ModelTagC<Leaf>::ModelTagC(SDK_DRIVERC* owner, const ModelTagInfo& info, std::span<const char* const> dimensions)
    : SDKCheckedTagC<Leaf>(owner), m_pOwner(owner), m_info(info), m_dimensions(dimensions) {}

template <class Leaf>
bool ModelTagC<Leaf>::IsPersistent() {
    switch (m_info.persistence) {
        case Persistence::Yes: return true;
        case Persistence::No: return false;
        case Persistence::ById: break;
    }
    return SDKCheckedTagC<Leaf>::IsPersistent();
}

template <class Leaf>
std::unique_ptr<SDKChoiceBaseC> ModelTagC<Leaf>::GetChoice() {
    if (this->IsSettingAll() || this->IsEnabled()) return BuildChoice();
    return this->GetDisabledChoice();
}

template class ModelTagC<SDKTagLongC>;
template class ModelTagC<SDKTagRatC>;
template class ModelTagC<SDKTagAsciiC>;
// The model's classes over the framework's toolkit tags.
template class ModelTagC<SDKTagModeC>;
template class ModelTagC<SDKTagConfig_1C>;
template class ModelTagC<SDKTagPageSizeC>;
template class ModelTagC<SDKTagProfileNameSelectC>;
template class ModelTagC<SDKTagNetworkNetworkConfigC>;
template class ModelTagC<SDKTagNetworkLocalConfigC>;
template class ModelTagC<SDKTagNetworkSharedConfigC>;

std::string WordedLongTagC::WordOf(int32_t value) const {
    for (const ValueWord& word : m_words) {
        if (word.value == value) return LocalizeWord(m_pOwner, word.word);
    }
    return {};
}

std::string WordedLongTagC::GetChoiceText(int32_t choiceIndex, int32_t mask) {
    if (m_words.empty() || mask != 0) return ModelLongTagC::GetChoiceText(choiceIndex, mask);
    std::unique_ptr<SDKChoiceBaseC> choice = GetChoice();
    if (!choice) return {};
    return WordOf(choice->GetLong(choiceIndex));
}

std::string WordedLongTagC::GetValueText(int32_t index, int32_t mask) {
    if (m_words.empty() || mask != 0) return ModelLongTagC::GetValueText(index, mask);
    return WordOf(GetLong(index));
}

std::unique_ptr<SDKChoiceBaseC> LongRangeTagC::BuildChoice() {
    return std::make_unique<SDKChoiceRangeC>(SDKRatC(m_range.minimum, 1), SDKRatC(m_range.maximum, 1),
                                             SDKRatC(m_range.step, 1), SDKRatC(m_range.defaultValue, 1), 1,
                                             m_range.valueLists ? ValueLists() : nullptr);
}

std::unique_ptr<SDKChoiceBaseC> LongListTagC::BuildChoice() {
    return std::make_unique<SDKChoiceListLongC>(m_values, m_default, m_valueLists ? ValueLists() : nullptr);
}

std::unique_ptr<SDKChoiceBaseC> LongAnyTagC::BuildChoice() {
    return std::make_unique<SDKChoiceAnyLongC>(this, UserGetLong(0), 1);
}

std::unique_ptr<SDKChoiceBaseC> TextAnyTagC::BuildChoice() {
    return std::make_unique<SDKChoiceAnyAsciiC>(this, m_default ? std::string(m_default) : UserGetAscii(), 1);
}

int32_t FindPageSizeByName(const std::string& name) {
    const ModelGlobalsC& globals = ModelGlobals();
    if (!globals.pageSizeChoicesBuilt) return -1;
    for (size_t i = 0; i < globals.PageSizeChoices.size(); ++i) {
        if (globals.PageSizeChoices[i].name == name) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t GetPageSizeIndex(SDKTagBaseC& tag) {
    if (!ModelGlobals().pageSizeChoicesBuilt) return -1;
    return FindPageSizeByName(tag.GetAscii());
}

bool IsAutomaticPageSize(SDK_DRIVERC& owner) {
    const int32_t automatic = ModelGlobals().automaticPageSizeIndex;
    return automatic >= 0 && GetPageSizeIndex(owner.Tag(ModelTag::PageSize)) == automatic;
}
