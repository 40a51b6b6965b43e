#pragma once
// The base of every tag: one setting of the driver, with its identity, choices, enable rules,
// values per side or window, and their text forms.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/choices/choice.h"
#include "core/isis_tag_ids.h"
#include "core/values.h"

class SDKDriverBaseC;
class SDKTagBaseC;

constexpr uint32_t TAG_NO_COLOR = 0xff010101;  // the control keeps its own colour

// Values of the side selector, the Window tag.
constexpr int32_t WINDOW_BOTH = 0;
constexpr int32_t WINDOW_FRONT = 1;
constexpr int32_t WINDOW_BACK = -1;

// One dimension of a tag: the tag whose value selects the element, and the consecutive values
// it takes (from `first`, `size` of them).
struct SDKTagDimensionC {
    int32_t size = 0;
    int32_t first = 0;
    int32_t choiceCount = 0;
    SDKTagBaseC* tag = nullptr;
};

// Which value set an access uses: the host's live values, or the snapshot the scan thread
// reads while a batch runs.
enum ValueSetIndex : int { USER_VALUE_SET = 0, SCAN_VALUE_SET = 1 };

// Operations a class does not supply log a text beginning "bad; called " and answer a neutral
// value; nothing is raised for them.
class SDKTagBaseC {
public:
    // Registers the tag in the driver's tag table, with id 0 until the driver starts.
    explicit SDKTagBaseC(SDKDriverBaseC* driver);
    virtual ~SDKTagBaseC();
    SDKTagBaseC(const SDKTagBaseC&) = delete;
    SDKTagBaseC& operator=(const SDKTagBaseC&) = delete;

    virtual void Initialize();
    virtual void Snapshot() {}
    virtual void FreeSnapshot() {}
    virtual int32_t GetType();
    virtual uint16_t GetID() { return 0; }  // 0: a tag that ISIS hosts do not see
    virtual uint32_t GetHelpId() { return GetID(); }
    virtual bool IsPersistent() { return static_cast<int16_t>(GetID()) != 0; }
    virtual bool IsSticky() { return true; }
    virtual bool IsEnabled() { return true; }
    virtual bool CacheDriverValue() { return false; }
    virtual bool IsAvailable() { return true; }
    virtual bool UsesBothSides();
    virtual bool IsDisabled();
    virtual std::unique_ptr<SDKChoiceBaseC> GetChoice();
    virtual std::unique_ptr<SDKChoiceBaseC> GetDisabledChoice();

    virtual int32_t GetLong(int32_t index);
    virtual void SetLong(int32_t index, int32_t value);
    virtual int32_t GetLongCheck(int32_t index, bool driverFlag);
    virtual void SetLongCheck(int32_t index, int32_t value);
    virtual int32_t GetDisabledLong() { return 0; }
    virtual int32_t GetLongDefault(int32_t index);
    virtual void UserSetLong(int32_t index, int32_t value) { SetLong(index, value); }
    virtual int32_t UserGetLong(int32_t index) { return GetLong(index); }
    virtual int32_t DriverGetLong(int32_t index);

    virtual std::string GetAscii();
    virtual void SetAscii(const char* text);
    virtual std::string GetAsciiCheck(bool driverFlag);
    virtual void SetAsciiCheck(const char* text);
    virtual std::string GetDisabledAscii() { return "bad; called SDKTagBaseC::GetDisabledAscii"; }
    virtual std::string GetAsciiDefault();
    virtual void UserSetAscii(const char* text);
    virtual std::string UserGetAscii();
    virtual std::string DriverGetAscii();

    virtual SDKRatC GetRational(int32_t index);
    virtual void SetRational(int32_t index, int32_t num, int32_t den);
    virtual SDKRatC GetRationalCheck(int32_t index, bool driverFlag);
    virtual void SetRationalCheck(int32_t index, int32_t num, int32_t den);
    virtual SDKRatC GetDisabledRational() { return SDKRatC::Exact(0, 1); }
    virtual SDKRatC GetRationalDefault(int32_t index);
    virtual void UserSetRational(int32_t index, int32_t num, int32_t den);
    virtual SDKRatC UserGetRational(int32_t index);
    virtual SDKRatC DriverGetRational(int32_t index);

    virtual void SetDefaultOne();
    // Every element to its default, whatever the enable rules; errors are logged, not raised.
    virtual void SetAllDefaults();
    virtual int32_t GetDefaultLength();
    virtual const char* GetName() { return "bad; from SDKTagBaseC\n"; }
    // Display texts of the current value and of a choice value; `mask` selects a bit field.
    virtual std::string GetValueText(int32_t index, int32_t mask);
    virtual std::string GetChoiceText(int32_t choiceIndex, int32_t mask);
    void SetValueText(const char* text, int32_t mask) { SetValueTextAt(0, text, mask); }
    virtual void SetValueTextAt(int32_t index, const char* text, int32_t mask);
    virtual uint32_t GetTwainInfo() { return 0; }
    virtual void PushValues();
    virtual void PopValues();
    virtual void DropValues();
    virtual int32_t GetLength();
    virtual void SetLength(int32_t count);
    // Names of the tags whose values select the element, in order; the first varies fastest.
    virtual std::span<const char* const> GetDimensions() { return {}; }
    virtual int32_t GetIndex();
    virtual uint32_t GetTextColor() { return TAG_NO_COLOR; }
    virtual uint32_t GetBackColor() { return TAG_NO_COLOR; }
    virtual int32_t GetLinkedControl(int32_t) { return 0; }
    virtual void OnControlUpdate(HWND) {}
    virtual bool RefreshOnPoll() { return true; }

    // Non-virtual helpers of the model's rules.
    int32_t GetLongValue() { return GetLong(0); }
    int32_t GetRationalAsLong() { return GetRational(0).Truncate(); }
    void SetLongAll(int32_t value);

    // True once Initialize has given the tag its values; walks over all tags skip the others.
    virtual bool IsInitialized() const { return false; }

    SDKDriverBaseC* Driver() const { return m_pDriver; }
    const std::vector<SDKTagDimensionC>& Dimensions() const { return m_dimensions; }
    bool IsPerSide() const { return m_bPerSide; }
    int32_t ElementCount() const { return m_elementCount; }

    // The driver-value cache of the scan thread, switched per page by the driver.
    void StartValueCache() { m_bCachingOn = true, m_bCacheValid = false; }
    void StopValueCache() { m_bCachingOn = false; }

protected:
    // What Initialize sizes the values by: the dimension rows, their element count, and
    // whether the Window tag is among them.
    struct DimensionLayout {
        std::vector<SDKTagDimensionC> dimensions;
        int32_t elementCount = 1;
        bool perSide = false;
    };

    // The value set the calling thread works on.
    ValueSetIndex CurrentSet() const;
    // Resolves the dimension tags from scratch; the start of Initialize. The layout is built
    // whole before any of it is adopted, so a failure leaves the tag as it was.
    DimensionLayout ResolveDimensions();
    void AdoptLayout(DimensionLayout layout) noexcept;
    bool IsSettingAll() const;
    // The index of the choice whose display text is `typed`, among the first `count`; a range
    // is first looked up where the spacing of its first two texts puts the typed number.
    std::optional<int32_t> FindChoiceText(const std::string& typed, int32_t count);
    std::optional<int32_t> FindRangeText(const std::string& typed, int32_t count);

    int32_t m_elementCount = 1;
    bool m_bPerSide = false;
    SDKDriverBaseC* m_pDriver;
    std::vector<SDKTagDimensionC> m_dimensions;
    int32_t m_cachedDriverValue = 0;
    bool m_bCacheValid = false;
    bool m_bCachingOn = false;
};
