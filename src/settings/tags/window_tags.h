#pragma once
// The scan window and position tags, with the side selector Window.
//
// The scanner delivers up to two images per side: the first window of the front and of the
// back, and a second window of each side, which is always bitonal. Window and SubWindow select
// the side and window a host is talking about; the inch tags hold the scan area on the page,
// and the pixel tags (XPosition, YPosition here, ImageWidth and ImageLength with the format
// tags) are views of them at the current resolution.
//
// Reading Window is also the bridge between the standard per-window tags that hosts set and
// the model's per-side image tags: every read brings the per-side tags into line and counts
// itself, and hosts select the back side by reading Window repeatedly, so no read may be
// skipped, cached or added. Its state is the module's, shared by every driver of the process.

#include <cstdint>
#include <memory>
#include <string>

#include "core/isis_tag_ids.h"
#include "settings/model_tag.h"
#include "settings/tags/format_tags.h"

// Side selector values beyond both, front and back: the second window of a side.
constexpr int32_t WINDOW_FRONT_SECOND = 2;
constexpr int32_t WINDOW_BACK_SECOND = -2;

// The image window the settings pages show; the item's data names the tag that switches the
// window on.
class WindowListSuperC : public ModelAsciiTagC {
public:
    using ModelAsciiTagC::ModelAsciiTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    void UserSetAscii(const char* text) override;
};

// The first window of a side: on while ScanType scans that side.
class FirstWindowSuperC : public LongListTagC {
public:
    FirstWindowSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info, bool front);
    bool IsEnabled() override;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    int32_t UserGetLong(int32_t index) override;
    void UserSetLong(int32_t index, int32_t value) override;

private:
    bool m_bFront;
};

// The second window of a side, offered while the first delivers grey or colour.
class SecondWindowSuperC : public LongListTagC {
public:
    SecondWindowSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info, bool front);
    bool IsEnabled() override;
    void UserSetLong(int32_t index, int32_t value) override;

private:
    bool m_bFront;
};

class WindowSuperC : public NeverDisabledTagC<LongListTagC> {
public:
    WindowSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info);
    uint16_t GetID() override;
    std::string GetChoiceText(int32_t choiceIndex, int32_t mask) override;
    std::string GetValueText(int32_t index, int32_t mask) override;
    // The stored value, after the bridge to the per-side tags has run.
    int32_t UserGetLong(int32_t index) override;
    void UserSetLong(int32_t index, int32_t value) override;

private:
    std::string WordOfSide(int32_t side, bool singleChoice);
};

// The settings areas of a window: 0 its scan area; this model has no others.
class SubWindowSuperC : public LongListTagC {
public:
    using LongListTagC::LongListTagC;
    std::string GetChoiceText(int32_t choiceIndex, int32_t mask) override;
    std::string GetValueText(int32_t index, int32_t mask) override;

private:
    std::string WordOfArea(int32_t area);
};

// The number of settings areas of each side: 0 up to the largest SubWindow.
class SubWindowCountSuperC : public ModelLongTagC {
public:
    using ModelLongTagC::ModelLongTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
};

// The number of windows of the front (`front`) or the back: 1 up to the farthest Window of
// that side.
class WindowCountSuperC : public NeverDisabledTagC<ModelLongTagC> {
public:
    WindowCountSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info, bool front)
        : NeverDisabledTagC(owner, info), m_bFront(front) {}
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;

private:
    bool m_bFront;
};

class SnapCoordsSuperC : public NeverDisabledTagC<LongListTagC> {
public:
    using NeverDisabledTagC::NeverDisabledTagC;
    bool IsEnabled() override;
};

// XPositionInch or YPositionInch, and ImageWidthInch or ImageLengthInch: the scan area in
// inches on one axis. Greyed while the page size is "Automatic"; shown in the unit of Units.
class InchWindowTagC : public ModelRatTagC {
public:
    InchWindowTagC(SDK_DRIVERC* owner, const ModelTagInfo& info, int32_t axis, bool extent);
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    bool IsDisabled() override;
    std::string GetValueText(int32_t index, int32_t mask) override;
    void SetValueTextAt(int32_t index, const char* text, int32_t mask) override;

protected:
    int32_t m_lAxis;
    bool m_bExtent;
};

// Where the page size is the scanner's maximum, the length is the scanner's.
class ImageLengthInchSuperC : public InchWindowTagC {
public:
    ImageLengthInchSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info)
        : InchWindowTagC(owner, info, GEOMETRY_VERTICAL, true) {}
    SDKRatC UserGetRational(int32_t index) override;
};

// XPosition or YPosition: the window offset in pixels, a view of its inch tag.
class PositionSuperC : public PixelWindowTagC {
public:
    PositionSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info, int32_t axis)
        : PixelWindowTagC(owner, info, axis, false) {}
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
};

struct WindowTags {
    explicit WindowTags(SDK_DRIVERC* driver) : owner(driver) {}

    static constexpr int32_t OFF_ON[] = {0, 1};
    static constexpr int32_t SIDES[] = {WINDOW_BACK_SECOND, WINDOW_BACK, WINDOW_BOTH, WINDOW_FRONT,
                                        WINDOW_FRONT_SECOND};
    static constexpr int32_t SCAN_AREA_ONLY[] = {0};
    static constexpr bool FRONT = true;
    static constexpr bool BACK = false;
    static constexpr const char* BY_WINDOW[] = {"Window"};

    SDK_DRIVERC* owner;

    WindowListSuperC WindowList{owner, {"WindowList", 0, Persistence::No}};
    FirstWindowSuperC FrontWindowFirst{owner, {"FrontWindowFirst", 0, Persistence::Yes}, FRONT};
    SecondWindowSuperC FrontWindowSecond{owner, {"FrontWindowSecond", 0, Persistence::Yes}, FRONT};
    FirstWindowSuperC BackWindowFirst{owner, {"BackWindowFirst", 0, Persistence::Yes}, BACK};
    SecondWindowSuperC BackWindowSecond{owner, {"BackWindowSecond", 0, Persistence::Yes}, BACK};
    WindowSuperC Window{owner, {"Window", TagId::Window, Persistence::No}};
    SubWindowSuperC SubWindow{owner, {"SubWindow", 1709, Persistence::No}, SCAN_AREA_ONLY, 0};
    SubWindowCountSuperC SubWindowCount{owner, {"SubWindowCount", 1711, Persistence::Yes}, BY_WINDOW};
    WindowCountSuperC WindowCountFront{owner, {"WindowCountFront", 1708, Persistence::Yes}, FRONT};
    WindowCountSuperC WindowCountBack{owner, {"WindowCountBack", 1707, Persistence::Yes}, BACK};
    SnapCoordsSuperC SnapCoords{owner, {"SnapCoords", 0, Persistence::Yes, true, 0x100010}, OFF_ON, 1};
    InchWindowTagC XPositionInch{
        owner, {"XPositionInch", 0, Persistence::Yes, false, 0x100011}, GEOMETRY_HORIZONTAL, false};
    InchWindowTagC YPositionInch{
        owner, {"YPositionInch", 0, Persistence::Yes, false, 0x100012}, GEOMETRY_VERTICAL, false};
    InchWindowTagC ImageWidthInch{
        owner, {"ImageWidthInch", 0, Persistence::Yes, false, 0x100013}, GEOMETRY_HORIZONTAL, true};
    ImageLengthInchSuperC ImageLengthInch{owner, {"ImageLengthInch", 0, Persistence::Yes, false, 0x100014}};
    PositionSuperC XPosition{
        owner, {"XPosition", TagId::XPosition, Persistence::No, false}, GEOMETRY_HORIZONTAL};
    PositionSuperC YPosition{
        owner, {"YPosition", TagId::YPosition, Persistence::No, false}, GEOMETRY_VERTICAL};
};
