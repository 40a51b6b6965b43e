/*
 * Builds the choices for page size and orientation and passes writes on to the tags that hold the
 * values. Both size tags draw their list from the shared model globals through one helper. The
 * page view reads DataOrientation, the feed view works out the turn between DataOrientation and
 * ScanOrientation, and the total view packs the two results into one number. Writing the page view
 * also resets ScanOrientation, so whoever sets both must write the page first and the feed second.
 */
#include "settings/tags/page_size_tags.h"

#include <algorithm>
#include <vector>

#include "core/settings/setscan.h"
#include "core/text.h"
#include "engine/model_globals.h"
#include "engine/pages/property_pages.h"
#include "settings/sdk_driver.h"
#include "settings/tags/format_tags.h"
#include "settings/tags/paper_feed_tags.h"
#include "settings/tags/rotation_tags.h"

namespace {

// The one page offered before the scanner's page sizes are known.
const char* const kLetterName = "Letter - 8.5 x 11 in";
// Sizes are given as a numerator and a denominator: 17/2 is 8.5 inches and 11/1 is 11 inches,
// matching the name above.
constexpr PackedInches LETTER_WIDTH = PackInches(17, 2);
constexpr PackedInches LETTER_LENGTH = PackInches(11, 1);
constexpr size_t MAX_PAGE_SIZE_CHOICES = 20;

const char* const kDefaultPageSizeKey = "DefaultPageSize";

// Feed orientations relative to the page, in the order they are offered.
constexpr int32_t FEED_TOP_FIRST = 1;
constexpr int32_t FEED_LEFT_FIRST = 2;
constexpr int32_t FEED_BOTTOM_FIRST = 3;
constexpr int32_t FEED_RIGHT_FIRST = 4;
// The order matters beyond display: the first feed in it that the scanner can do becomes the
// default. Right comes before bottom here, although its number is higher.
constexpr int32_t kFeedOrder[] = {FEED_TOP_FIRST, FEED_LEFT_FIRST, FEED_RIGHT_FIRST, FEED_BOTTOM_FIRST};
constexpr ValueWord kFeedWords[] = {
    {FEED_TOP_FIRST, "Top edge first"},
    {FEED_LEFT_FIRST, "Left edge first"},
    {FEED_BOTTOM_FIRST, "Bottom edge first"},
    {FEED_RIGHT_FIRST, "Right edge first"},
};
// The page view offers at most portrait and landscape, so it takes just the first two of the
// shared orientation words.
constexpr ValueWord kPageWords[] = {kOrientationWords[0], kOrientationWords[1]};

// Total orientations: (page - 1) x 4 + feed.
constexpr int32_t FEEDS_PER_PAGE = 4;
constexpr int32_t TOTAL_UPRIGHT = 1;
constexpr int32_t TOTAL_LAST = 8;

// Reads through the tag's own getter, so asking a view such as PageOrientation gives its computed
// value.
int32_t LongOf(SDK_DRIVERC& driver, ModelTag tag) { return driver.Tag(tag).GetLong(0); }
void SetLongOf(SDK_DRIVERC& driver, ModelTag tag, int32_t value) { driver.Tag(tag).SetLong(0, value); }

// The turn from the feed to the delivered image, 1 to 4.
int32_t RelativeTurn(int32_t to, int32_t from) { return ((to - from) & 3) + 1; }

// The page-size choices of the model, each with its size; before the scanner's sizes are
// known (or, with `needsModel`, before the scanner named its model), Letter alone.
std::unique_ptr<SDKChoiceBaseC> ChoiceOfPageSizes(bool needsModel) {
    const ModelGlobalsC& globals = ModelGlobals();
    // The size list is filled at run time, so both the built flag and a non-empty list are
    // required. The items.front() fallback below relies on there being at least one entry.
    const bool known = globals.pageSizeChoicesBuilt && !globals.PageSizeChoices.empty() &&
                       (!needsModel || !globals.ability.modelName.empty());
    if (!known) {
        const SDKAsciiChoiceItemC letter(kLetterName, static_cast<int32_t>(LETTER_WIDTH), LETTER_LENGTH);
        return std::make_unique<SDKChoiceListAsciiC>(std::span(&letter, 1), kLetterName, nullptr);
    }
    std::vector<SDKAsciiChoiceItemC> items;
    // Only the first 20 sizes are offered, so an index into the model's full list can lie beyond
    // the offered items.
    const size_t count = std::min(globals.PageSizeChoices.size(), MAX_PAGE_SIZE_CHOICES);
    for (size_t i = 0; i < count; ++i) {
        const PageSizeChoice& page = globals.PageSizeChoices[i];
        items.emplace_back(page.name, static_cast<int32_t>(page.choiceWidth), page.choiceLength);
    }
    const int32_t defaultIndex = globals.defaultPageSizeIndex;
    // The default index refers to the full list. With 25 sizes and a default index of 22, count is
    // 20 and the first size becomes the default; a negative index ends the same way.
    const std::string& defaultName = defaultIndex >= 0 && static_cast<size_t>(defaultIndex) < count
                                         ? items[defaultIndex].text
                                         : items.front().text;
    return std::make_unique<SDKChoiceListAsciiC>(items, defaultName, nullptr);
}

}  // namespace

// PageSize -----------------------------------------------------------------------------------

std::unique_ptr<SDKChoiceBaseC> PageSizeSuperC::BuildChoice() { return ChoiceOfPageSizes(false); }

bool PageSizeSuperC::IsDisabled() {
    return LongOf(Owner(), ModelTag::PaperSourceCombo) == PaperSource::MergeSides;
}

std::string PageSizeSuperC::UserGetAscii() {
    // Only the sheet's own thread moves it; a read from elsewhere (a scan) leaves it alone.
    const HWND layout = OpenPage(ModelPage::Layout);
    // The null check comes first because the Layout page may not be open; the read then just
    // returns the stored name.
    if (layout && GetWindowThreadProcessId(layout, nullptr) == GetCurrentThreadId())
        FitPropertySheet(layout, true);
    return ModelPageSizeTagC::UserGetAscii();
}

void PageSizeSuperC::UserSetAscii(const char* text) {
    // The scanner finds the page itself when the page is "Automatic".
    const int32_t automatic = ModelGlobals().automaticPageSizeIndex;
    // The test for a non-negative index keeps an unknown name from passing as "Automatic": if the
    // model had no such entry and both indexes were -1, the comparison alone would succeed. A null
    // text is looked up as an empty name.
    const bool isAutomatic = automatic >= 0 && FindPageSizeByName(text ? text : "") == automatic;
    SetLongOf(Owner(), ModelTag::AutoCrop, isAutomatic ? 1 : 0);
    ModelPageSizeTagC::UserSetAscii(text);
    // Runs after the base tag has taken the new name, so that the window is reset for the new page
    // and not the previous one.
    Owner().ResetInchWindow();
}

// DefaultPageSize ----------------------------------------------------------------------------

std::unique_ptr<SDKChoiceBaseC> DefaultPageSizeSuperC::BuildChoice() { return ChoiceOfPageSizes(true); }

void DefaultPageSizeSuperC::UserSetAscii(const char* text) {
    const std::string name = text ? text : "";
    // The name comes from the host and goes into the settings file as a value: a line break
    // in it would start keys of the host's choosing there.
    const bool oneLine = name.find_first_of("\r\n") == std::string::npos;
    ModelGlobalsC& globals = ModelGlobals();
    if (!globals.ability.modelName.empty() && globals.pageSizeChoicesBuilt) {
        // A name that is not in the model's list leaves the default index and the key in the
        // model's section as they were. The base tag below is still given the text.
        const int32_t index = FindPageSizeByName(name);
        if (index >= 0) {
            globals.defaultPageSizeIndex = index;
            WriteSetscanString(globals.modelName.c_str(), kDefaultPageSizeKey, name.c_str());
        }
    }
    ModelAsciiTagC::UserSetAscii(text);
    // This second copy goes to the driver's own section and does not depend on the scanner's list,
    // so it can also be written before the page sizes are known.
    if (Owner().HasModelConfiguration() && oneLine) {
        WriteSetscanString(GetDriverBaseName().c_str(), kDefaultPageSizeKey, name.c_str());
    }
}

// Orientation views --------------------------------------------------------------------------

bool RotatedOrientationTagC::IsDisabled() {
    // Asking for the state can change the value: with a rotation set, this call also puts the view
    // back to upright. The feed view inherits the same behaviour.
    if (LongOf(Owner(), ModelTag::Rotation) != RotationValue::None) {
        // Writing the orientation puts the scan area back to the page, so it is written only
        // when it is not upright already, not at every refresh of the controls.
        if (GetLong(0) != Orientation::Portrait) SetLong(0, Orientation::Portrait);
        return true;
    }
    return WordedLongTagC::IsDisabled();
}

PageOrientationSuperC::PageOrientationSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info)
    : RotatedOrientationTagC(owner, info, kPageWords) {}

std::unique_ptr<SDKChoiceBaseC> PageOrientationSuperC::BuildChoice() {
    static constexpr int32_t kBoth[] = {Orientation::Portrait, Orientation::Landscape};
    static constexpr int32_t kUpright[] = {Orientation::Portrait};
    // Landscape needs either a scanner that can turn the image independently of the feed or a page
    // that also fits when fed sideways. Otherwise portrait is the single choice.
    const bool turns = OrientationIsIndependent(Owner()) || Owner().PageFitsSideways();
    // The value lives in DataOrientation, so the choice must use that tag's value lists and not
    // the view's own.
    const SDKValueListManagerLong* dataLists =
        Owner().TagAs<SDKTagLongC>(ModelTag::DataOrientation).ValueLists();
    return std::make_unique<SDKChoiceListLongC>(turns ? std::span<const int32_t>(kBoth) : kUpright,
                                                Orientation::Portrait, dataLists);
}

int32_t PageOrientationSuperC::UserGetLong(int32_t) { return LongOf(Owner(), ModelTag::DataOrientation); }

void PageOrientationSuperC::UserSetLong(int32_t, int32_t value) {
    SetLongOf(Owner(), ModelTag::DataOrientation, value);
    // Gives the scan the same orientation as the data, so the feed view reads 1, top edge first,
    // after every page change. The mask folds larger values into 1 to 4: 6 gives (5 & 3) + 1 = 2.
    SetLongOf(Owner(), ModelTag::ScanOrientation, ((value - 1) & 3) + 1);
}

void PageOrientationSuperC::KeepForRotation() {
    // Both values are read through the views, so the rotation tags hold the page and the relative
    // feed, not the raw scan orientation.
    Owner().Tag(ModelTag::PageRotation).SetLongAll(GetLong(0));
    Owner().Tag(ModelTag::FeedRotation).SetLongAll(LongOf(Owner(), ModelTag::FeedOrientation));
}

void PageOrientationSuperC::PushValues() {
    // Under a rotation the views are forced upright, and copying them then would overwrite the
    // orientations that are to be given back later.
    if (LongOf(Owner(), ModelTag::Rotation) == RotationValue::None) KeepForRotation();
    Owner().Tag(ModelTag::DataOrientation).PushValues();
}

void PageOrientationSuperC::PopValues() { Owner().Tag(ModelTag::DataOrientation).PopValues(); }
void PageOrientationSuperC::DropValues() { Owner().Tag(ModelTag::DataOrientation).DropValues(); }
void PageOrientationSuperC::SetAllDefaults() { Owner().Tag(ModelTag::DataOrientation).SetAllDefaults(); }

FeedOrientationSuperC::FeedOrientationSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info)
    : RotatedOrientationTagC(owner, info, kFeedWords) {}

bool FeedOrientationSuperC::IsEnabled() { return OrientationIsIndependent(Owner()); }

// Top edge first means that data and scan orientation are equal, which is the only relation left
// when the scanner cannot set them apart.
int32_t FeedOrientationSuperC::GetDisabledValue() { return FEED_TOP_FIRST; }

std::unique_ptr<SDKChoiceBaseC> FeedOrientationSuperC::BuildChoice() {
    // The scanner delivers grey of 2 or 3 bits as it is fed.
    if (IsGrey2Or3Bit(Owner())) return std::make_unique<SDKChoiceOneLongC>(FEED_TOP_FIRST);
    const int32_t data = LongOf(Owner(), ModelTag::DataOrientation);
    // Feeds are numbered from 1 to 4, so slot 0 stays unused and a feed can index the array
    // directly.
    bool offered[FEED_RIGHT_FIRST + 1] = {};
    if (const std::unique_ptr<SDKChoiceBaseC> scans = Owner().Tag(ModelTag::ScanOrientation).GetChoice()) {
        // Each scan orientation the scanner takes is turned into a feed for the current page. With
        // data 2 and scans 1 and 3, the turns are (1 & 3) + 1 = 2 and (-1 & 3) + 1 = 4, so left
        // and right edge first are offered.
        for (int32_t i = 0; i < scans->GetCount(); ++i) offered[RelativeTurn(data, scans->GetLong(i))] = true;
    }
    std::vector<int32_t> feeds;
    for (int32_t feed : kFeedOrder) {
        if (offered[feed]) feeds.push_back(feed);
    }
    if (feeds.empty()) return std::make_unique<SDKChoiceOneLongC>(FEED_TOP_FIRST);
    // The list depends on the current DataOrientation, so the default can change with the page: in
    // the example above it is left edge first.
    return std::make_unique<SDKChoiceListLongC>(feeds, feeds.front(), ValueLists());
}

int32_t FeedOrientationSuperC::UserGetLong(int32_t) {
    return RelativeTurn(LongOf(Owner(), ModelTag::DataOrientation),
                        LongOf(Owner(), ModelTag::ScanOrientation));
}

void FeedOrientationSuperC::UserSetLong(int32_t, int32_t value) {
    // The same formula undoes itself. With data 1 and feed 4 the scan becomes (-3 & 3) + 1 = 2,
    // and reading back gives (-1 & 3) + 1 = 4.
    SetLongOf(Owner(), ModelTag::ScanOrientation,
              RelativeTurn(LongOf(Owner(), ModelTag::DataOrientation), value));
}

void FeedOrientationSuperC::PushValues() { Owner().Tag(ModelTag::ScanOrientation).PushValues(); }
void FeedOrientationSuperC::PopValues() { Owner().Tag(ModelTag::ScanOrientation).PopValues(); }
void FeedOrientationSuperC::DropValues() { Owner().Tag(ModelTag::ScanOrientation).DropValues(); }
void FeedOrientationSuperC::SetAllDefaults() { Owner().Tag(ModelTag::ScanOrientation).SetAllDefaults(); }

std::unique_ptr<SDKChoiceBaseC> TotalOrientationSuperC::BuildChoice() {
    // These are the totals whose scan orientation is 1 or 3. For example, 8 is page 2 with feed 4,
    // which gives scan (-2 & 3) + 1 = 3. Totals such as 2 would need the page fed sideways.
    static constexpr int32_t kUprightOrTurned[] = {1, 3, 6, 8};
    // Both totals have feed 1, so only the page changes: 1 is page 1 and 5 is page 2.
    static constexpr int32_t kFedUpright[] = {1, 5};
    const bool sideways = Owner().PageFitsSideways();
    if (OrientationIsIndependent(Owner()) && !IsGrey2Or3Bit(Owner())) {
        if (sideways) {
            return std::make_unique<SDKChoiceRangeC>(SDKRatC(TOTAL_UPRIGHT, 1), SDKRatC(TOTAL_LAST, 1),
                                                     SDKRatC(1, 1), SDKRatC(TOTAL_UPRIGHT, 1), 1,
                                                     ValueLists());
        }
        return std::make_unique<SDKChoiceListLongC>(kUprightOrTurned, TOTAL_UPRIGHT, ValueLists());
    }
    if (sideways) return std::make_unique<SDKChoiceListLongC>(kFedUpright, TOTAL_UPRIGHT, ValueLists());
    return std::make_unique<SDKChoiceOneLongC>(TOTAL_UPRIGHT);
}

int32_t TotalOrientationSuperC::UserGetLong(int32_t) {
    // Page 2 with feed 3 gives 8 - 4 + 3 = 7.
    return LongOf(Owner(), ModelTag::PageOrientation) * FEEDS_PER_PAGE - FEEDS_PER_PAGE +
           LongOf(Owner(), ModelTag::FeedOrientation);
}

void TotalOrientationSuperC::UserSetLong(int32_t, int32_t value) {
    // The page must be written first, because that write puts the feed back to top edge first and
    // would undo a feed set before it. For 6, the page is 9 / 4 = 2 and the feed is 9 % 4 + 1 = 2.
    SetLongOf(Owner(), ModelTag::PageOrientation, (value + 3) / FEEDS_PER_PAGE);
    SetLongOf(Owner(), ModelTag::FeedOrientation, (value + 3) % FEEDS_PER_PAGE + 1);
}

void TotalOrientationSuperC::PushValues() {
    // Pushes the two underlying tags directly, bypassing the page view, so this push does not go
    // through KeepForRotation. Both tags are needed, as the total is computed from the pair.
    Owner().Tag(ModelTag::DataOrientation).PushValues();
    Owner().Tag(ModelTag::ScanOrientation).PushValues();
}
void TotalOrientationSuperC::PopValues() {
    Owner().Tag(ModelTag::DataOrientation).PopValues();
    Owner().Tag(ModelTag::ScanOrientation).PopValues();
}
void TotalOrientationSuperC::DropValues() {
    Owner().Tag(ModelTag::DataOrientation).DropValues();
    Owner().Tag(ModelTag::ScanOrientation).DropValues();
}
void TotalOrientationSuperC::SetAllDefaults() {
    Owner().Tag(ModelTag::DataOrientation).SetAllDefaults();
    Owner().Tag(ModelTag::ScanOrientation).SetAllDefaults();
}
