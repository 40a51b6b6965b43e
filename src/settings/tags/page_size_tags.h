#pragma once
// The page size and orientation tags. PageSize names the paper the host scans and
// DefaultPageSize the size the driver starts with; both offer the page sizes the scanner takes
// (the model's page-size choices). PageOrientation, FeedOrientation and TotalOrientation show
// the two ISIS orientations (DataOrientation, ScanOrientation) in the model's terms: the
// page's orientation, the feed direction relative to it, and both in one number. They hold
// no value of their own.

#include <cstdint>
#include <memory>
#include <string>

#include "core/isis_tag_ids.h"
#include "core/tags/toolkit/page_size_tag.h"
#include "settings/model_tag.h"

using ModelPageSizeTagC = ModelTagC<SDKTagPageSizeC>;
extern template class ModelTagC<SDKTagPageSizeC>;

class PageSizeSuperC : public ModelPageSizeTagC {
public:
    using ModelPageSizeTagC::ModelPageSizeTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    // Greyed while the paper source merges both sides: the page is then found automatically.
    bool IsDisabled() override;
    // Every read fits the settings sheet to the Layout page's preview, which follows the page.
    std::string UserGetAscii() override;
    void UserSetAscii(const char* text) override;
};

// Kept in the settings file, under the scanner's model name and the driver's own section.
class DefaultPageSizeSuperC : public ModelAsciiTagC {
public:
    using ModelAsciiTagC::ModelAsciiTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    void UserSetAscii(const char* text) override;
};

// An orientation view that a rotation overrides: while Rotation turns the page, the view is
// greyed and kept upright.
class RotatedOrientationTagC : public WordedLongTagC {
public:
    using WordedLongTagC::WordedLongTagC;
    bool IsDisabled() override;
};

class PageOrientationSuperC : public RotatedOrientationTagC {
public:
    PageOrientationSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info);
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    int32_t UserGetLong(int32_t index) override;
    void UserSetLong(int32_t index, int32_t value) override;
    // While no rotation is set, a push also keeps the orientations in the rotation tags, to be
    // given back when the rotation is set to none.
    void PushValues() override;
    void PopValues() override;
    void DropValues() override;
    void SetAllDefaults() override;

private:
    // Copies the page and feed orientations into PageRotation and FeedRotation.
    void KeepForRotation();
};

class FeedOrientationSuperC : public RotatedOrientationTagC {
public:
    FeedOrientationSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info);
    bool IsEnabled() override;
    int32_t GetDisabledValue() override;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    int32_t UserGetLong(int32_t index) override;
    void UserSetLong(int32_t index, int32_t value) override;
    void PushValues() override;
    void PopValues() override;
    void DropValues() override;
    void SetAllDefaults() override;
};

// (page - 1) x 4 + feed.
class TotalOrientationSuperC : public ModelLongTagC {
public:
    using ModelLongTagC::ModelLongTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    int32_t UserGetLong(int32_t index) override;
    void UserSetLong(int32_t index, int32_t value) override;
    void PushValues() override;
    void PopValues() override;
    void DropValues() override;
    void SetAllDefaults() override;
};

struct PageSizeTags {
    explicit PageSizeTags(SDK_DRIVERC* driver) : owner(driver) {}

    // The label "Page &Size:" beside the page-size control.
    static constexpr int32_t PAGE_SIZE_LABEL = 2003;

    SDK_DRIVERC* owner;

    DefaultPageSizeSuperC DefaultPageSize{owner, {"DefaultPageSize", 1538, Persistence::No}};
    PageSizeSuperC PageSize{owner, {"PageSize", TagId::PageSize, Persistence::Yes, true, 0, PAGE_SIZE_LABEL}};
    PageOrientationSuperC PageOrientation{owner, {"PageOrientation", 0, Persistence::No}};
    FeedOrientationSuperC FeedOrientation{owner, {"FeedOrientation", 0, Persistence::No}};
    TotalOrientationSuperC TotalOrientation{owner, {"TotalOrientation", 0, Persistence::No}};
};
