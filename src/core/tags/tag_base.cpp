// The base of every tag: the bodies of the operations a value class does not supply, the side
// predicates, the element index and the defaults walk.

#include "core/tags/tag_base.h"

#include <limits>

#include "core/driver_base.h"
#include "core/isis.h"
#include "core/log/log.h"
#include "core/scoped.h"
#include "core/tags/tag_iterator.h"

namespace {

// Default and choice indexes reach the choice as the 16-bit words the ISIS messages carry.
int32_t AsChoiceIndex(int32_t index) { return NormalizeChoiceIndex(index & 0xFFFF); }

}  // namespace

SDKTagBaseC::SDKTagBaseC(SDKDriverBaseC* driver) : m_pDriver(driver) { m_pDriver->AddTag(this); }

SDKTagBaseC::~SDKTagBaseC() = default;

// Bodies of the operations that a value class supplies ----------------------------------------

void SDKTagBaseC::Initialize() { SDKPrint("bad; called SDKTagC Initialize\n"); }

int32_t SDKTagBaseC::GetType() {
    SDKPrint("bad; called SDKTagC GetType\n");
    return TAG_TYPE_LONG;
}

std::unique_ptr<SDKChoiceBaseC> SDKTagBaseC::GetChoice() {
    SDKPrint("bad; called SDKTagC::GetChoice");
    return nullptr;
}

std::unique_ptr<SDKChoiceBaseC> SDKTagBaseC::GetDisabledChoice() {
    SDKPrint("bad; called SDKTagBAaseC::GetDisabledChoice\n");
    return nullptr;
}

int32_t SDKTagBaseC::GetLong(int32_t) {
    SDKPrint("bad; called SDKTagC GetLong\n");
    return 1;
}

void SDKTagBaseC::SetLong(int32_t, int32_t) { SDKPrint("bad; called SDKTagC SetLong\n"); }

int32_t SDKTagBaseC::GetLongCheck(int32_t, bool) {
    SDKPrint("bad; called SDKTagC GetLongCheck\n");
    return 1;
}

void SDKTagBaseC::SetLongCheck(int32_t, int32_t) { SDKPrint("bad; called SDKTagC SetLongCheck\n"); }

int32_t SDKTagBaseC::DriverGetLong(int32_t) {
    SDKPrint("bad; called SDKTagBaseC::DriverGetLong");
    return 0;
}

std::string SDKTagBaseC::GetAscii() {
    SDKPrint("bad; called SDKTagBaseC GetAscii\n");
    return "bad";
}

void SDKTagBaseC::SetAscii(const char*) { SDKPrint("bad; called SDKTagBase SetAscii\n"); }

std::string SDKTagBaseC::GetAsciiCheck(bool) {
    SDKPrint("bad; called SDKTagBaseC GetAsciiCheck\n");
    return "bad";
}

void SDKTagBaseC::SetAsciiCheck(const char*) { SDKPrint("bad; called SDKTagBase SetAsciiCheck\n"); }

void SDKTagBaseC::UserSetAscii(const char*) { SDKPrint("bad; called SKDTagBase::UserSetAscii\n"); }

std::string SDKTagBaseC::UserGetAscii() {
    SDKPrint("bad; called SDKTagBaseC::UserGetAscii\n");
    return "bad";
}

std::string SDKTagBaseC::DriverGetAscii() {
    SDKPrint("bad; called SDKTagBaseC::DriverGetAscii\n");
    return "bad";
}

SDKRatC SDKTagBaseC::GetRational(int32_t) {
    SDKPrint("bad; called SDKTagC GetRational\n");
    return SDKRatC::Exact(1, 1);
}

void SDKTagBaseC::SetRational(int32_t, int32_t, int32_t) { SDKPrint("bad; called SDKTagC SetRational\n"); }

SDKRatC SDKTagBaseC::GetRationalCheck(int32_t, bool) {
    SDKPrint("bad; called SDKTagC GetRational\n");
    return SDKRatC::Exact(1, 1);
}

void SDKTagBaseC::SetRationalCheck(int32_t index, int32_t num, int32_t den) {
    SDKTagBaseC::SetRational(index, num, den);
}

void SDKTagBaseC::UserSetRational(int32_t, int32_t, int32_t) {
    SDKPrint("bad; called SKDTagBase::UserSetRational\n");
}

SDKRatC SDKTagBaseC::UserGetRational(int32_t) {
    SDKPrint("bad; called SDKTagBaseC::UserGetRational\n");
    return SDKRatC::Exact(0, 1);
}

SDKRatC SDKTagBaseC::DriverGetRational(int32_t) {
    SDKPrint("bad; called SDKTagBaseC::DriverGetRational\n");
    return SDKRatC::Exact(0, 1);
}

void SDKTagBaseC::SetDefaultOne() { SDKPrint("bad; called SDKTagC SetDefaultOne\n"); }

void SDKTagBaseC::PushValues() { SDKPrint("bad; called SDKTagBaseC\n"); }
void SDKTagBaseC::PopValues() { SDKPrint("bad; called SDKTagBaseC\n"); }
void SDKTagBaseC::DropValues() { SDKPrint("bad; called SDKTagBaseC\n"); }

int32_t SDKTagBaseC::GetLength() {
    SDKPrint("bad; called SDKTagC GetLength\n");
    return 1;
}

void SDKTagBaseC::SetLength(int32_t) { SDKPrint("bad: called SDKTagC SetLength\n"); }

// Defaults from the choice. A tag without a choice has no default of its own: it answers the
// neutral value of its type. --------------------------------------------------------------

int32_t SDKTagBaseC::GetLongDefault(int32_t index) {
    const std::unique_ptr<SDKChoiceBaseC> choice = GetChoice();
    return choice ? choice->GetLongDefault(AsChoiceIndex(index)) : 0;
}

std::string SDKTagBaseC::GetAsciiDefault() {
    const std::unique_ptr<SDKChoiceBaseC> choice = GetChoice();
    return choice ? choice->GetAsciiDefault() : std::string();
}

SDKRatC SDKTagBaseC::GetRationalDefault(int32_t index) {
    const std::unique_ptr<SDKChoiceBaseC> choice = GetChoice();
    return choice ? choice->GetRationalDefault(AsChoiceIndex(index)) : SDKRatC::Exact(0, 1);
}

int32_t SDKTagBaseC::GetDefaultLength() {
    const std::unique_ptr<SDKChoiceBaseC> choice = GetChoice();
    return choice ? choice->GetLength() : 1;
}

void SDKTagBaseC::SetAllDefaults() {
    // Defaults are stored whatever the enable rules say, and every dimension tag is put back
    // when the walk ends, however it ends.
    const ScopedValue<bool> settingAll = m_pDriver->SettingAllTags();
    try {
        SDKTagIteratorC walk(*this);
        for (bool more = walk.First(); more; more = walk.Next()) SetDefaultOne();
    } catch (IsisError) {
        SDKPrint("save failed");
    }
}

void SDKTagBaseC::SetLongAll(int32_t value) {
    const int32_t length = GetLength();
    for (int32_t index = 0; index < length; ++index) SetLong(index, value);
}

// Sides and elements ---------------------------------------------------------------------

bool SDKTagBaseC::UsesBothSides() {
    SDKTagBaseC* window = m_pDriver->WindowTag();
    return m_bPerSide && window != nullptr && window->GetLong(0) == WINDOW_BOTH;
}

bool SDKTagBaseC::IsDisabled() {
    // A setting that is not kept per side is shown disabled while the user edits one side.
    SDKTagBaseC* window = m_pDriver->WindowTag();
    return !m_bPerSide && window != nullptr && window->GetLong(0) != WINDOW_BOTH;
}

int32_t SDKTagBaseC::GetIndex() {
    // The first dimension varies fastest. A dimension tag outside the values the tag was sized
    // for selects no element at all.
    int32_t index = 0;
    for (size_t d = m_dimensions.size(); d-- > 0;) {
        const SDKTagDimensionC& dimension = m_dimensions[d];
        const int64_t offset = static_cast<int64_t>(dimension.tag->GetLong(0)) - dimension.first;
        if (offset < 0 || offset >= dimension.size) Raise(PIX_ERR_PARAM);
        index = static_cast<int32_t>(offset) + dimension.size * index;
    }
    return index;
}

ValueSetIndex SDKTagBaseC::CurrentSet() const {
    return m_pDriver->UsesScanValueSet() ? SCAN_VALUE_SET : USER_VALUE_SET;
}

bool SDKTagBaseC::IsSettingAll() const { return m_pDriver->IsSettingAll(); }

SDKTagBaseC::DimensionLayout SDKTagBaseC::ResolveDimensions() {
    DimensionLayout layout;
    int64_t elementCount = 1;
    for (const char* name : GetDimensions()) {
        SDKTagBaseC* tag = m_pDriver->GetTagByName(name);
        const std::unique_ptr<SDKChoiceBaseC> choice = tag->GetChoice();
        if (!choice) Raise(PIX_ERR_SOFTWARE);  // a tag without values cannot select an element

        SDKTagDimensionC dimension;
        dimension.tag = tag;
        dimension.first = choice->GetLong(CHOICE_INDEX_FIRST);
        dimension.choiceCount = choice->GetCount();
        const int64_t size = static_cast<int64_t>(choice->GetLong(CHOICE_INDEX_LAST)) - dimension.first + 1;
        if (size < 1) Raise(PIX_ERR_SOFTWARE);
        elementCount *= size;
        if (elementCount > std::numeric_limits<int32_t>::max()) Raise(PIX_ERR_NOMEM);
        dimension.size = static_cast<int32_t>(size);

        if (tag->GetID() == TagId::Window) layout.perSide = true;
        layout.dimensions.push_back(dimension);
    }
    layout.elementCount = static_cast<int32_t>(elementCount);
    return layout;
}

void SDKTagBaseC::AdoptLayout(DimensionLayout layout) noexcept {
    m_dimensions = std::move(layout.dimensions);
    m_elementCount = layout.elementCount;
    m_bPerSide = layout.perSide;
}
