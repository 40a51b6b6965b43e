// Checked access of the leaf tags: the driver value on the scan thread, the disabled value of a
// disabled tag, both sides of a per-side tag while Window selects both, and the value brought
// into the tag's choice.

#include "core/driver_base.h"
#include "core/isis.h"
#include "core/tags/tag.h"
#include "core/tags/tag_snap.h"

namespace {

// Selects one side on the Window tag for the length of a both-sides access, and puts Window
// back to both sides when the access ends, also when it ends with an error. The access began
// because UsesBothSides read Window as 0; Window is not read again to learn that, because the
// model's rule for Window runs on every read.
class SideSelection {
public:
    explicit SideSelection(SDKTagBaseC& window) : m_window(window) {}
    ~SideSelection() {
        if (!m_selected) return;
        try {
            m_window.SetLong(0, WINDOW_BOTH);
        } catch (IsisError) {
            // The error that ended the access is the one the caller hears about.
        }
    }
    SideSelection(const SideSelection&) = delete;
    SideSelection& operator=(const SideSelection&) = delete;

    void Select(int32_t side) {
        m_selected = true;
        m_window.SetLong(0, side);
    }
    void End() {
        m_selected = false;
        m_window.SetLong(0, WINDOW_BOTH);
    }

private:
    SDKTagBaseC& m_window;
    bool m_selected = false;
};

// While both sides are selected a read gives the front value...
template <class Read>
auto ReadFront(SDKTagBaseC& window, Read read) {
    SideSelection side(window);
    side.Select(WINDOW_FRONT);
    auto value = read();
    side.End();
    return value;
}

// ...and a write reaches the front and the back; an error on the front skips the back.
template <class Write>
void WriteBothSides(SDKTagBaseC& window, Write write) {
    SideSelection side(window);
    side.Select(WINDOW_FRONT);
    write();
    side.Select(WINDOW_BACK);
    write();
    side.End();
}

}  // namespace

// Long -------------------------------------------------------------------------------------

int32_t SDKTagLongC::GetLongCheck(int32_t index, bool driverFlag) {
    // The scan thread asks for what the device needs, whichever value set it works on.
    if (!driverFlag && m_pDriver->IsScanThread()) {
        if (!CacheDriverValue() || !m_bCachingOn) return DriverGetLong(index);
        if (!m_bCacheValid) {
            m_cachedDriverValue = DriverGetLong(index);
            m_bCacheValid = true;
        }
        return m_cachedDriverValue;
    }
    if (!IsSettingAll() && !IsEnabled()) return GetDisabledLong();

    const int32_t value = UsesBothSides()
                              ? ReadFront(*m_pDriver->WindowTag(), [&] { return UserGetLong(index); })
                              : UserGetLong(index);
    const std::unique_ptr<SDKChoiceBaseC> choice = GetChoice();
    return SnapLongToChoice(choice.get(), value, index);
}

void SDKTagLongC::SetLongCheck(int32_t index, int32_t value) {
    if (!IsSettingAll() && !IsEnabled()) return;
    if (!UsesBothSides()) return UserSetLong(index, value);
    WriteBothSides(*m_pDriver->WindowTag(), [&] { UserSetLong(index, value); });
}

// Rational ---------------------------------------------------------------------------------

SDKRatC SDKTagRatC::GetRationalCheck(int32_t index, bool driverFlag) {
    if (!driverFlag && m_pDriver->IsScanThread()) return DriverGetRational(index);
    if (!IsSettingAll() && !IsEnabled()) return GetDisabledRational();

    const SDKRatC value = UsesBothSides()
                              ? ReadFront(*m_pDriver->WindowTag(), [&] { return UserGetRational(index); })
                              : UserGetRational(index);
    const std::unique_ptr<SDKChoiceBaseC> choice = GetChoice();
    return SnapRationalToChoice(choice.get(), value, index);
}

void SDKTagRatC::SetRationalCheck(int32_t index, int32_t num, int32_t den) {
    // While every tag is being set (defaults, restored files) a rational reaches only the
    // element selected, so that each side's saved value comes back to its own side.
    if (!IsSettingAll() && !IsEnabled()) return;
    if (IsSettingAll() || !UsesBothSides()) return UserSetRational(index, num, den);
    WriteBothSides(*m_pDriver->WindowTag(), [&] { UserSetRational(index, num, den); });
}

// Text -------------------------------------------------------------------------------------

std::string SDKTagAsciiC::GetAsciiCheck(bool driverFlag) {
    if (!driverFlag && m_pDriver->IsScanThread()) return DriverGetAscii();
    if (!IsSettingAll() && !IsEnabled()) return GetDisabledAscii();

    std::string text =
        UsesBothSides() ? ReadFront(*m_pDriver->WindowTag(), [&] { return StoredAscii(); }) : UserGetAscii();
    const std::unique_ptr<SDKChoiceBaseC> choice = GetChoice();
    return SnapAsciiToChoice(choice.get(), std::move(text));
}

void SDKTagAsciiC::SetAsciiCheck(const char* text) {
    if (!IsSettingAll() && !IsEnabled()) return;
    if (!UsesBothSides()) return UserSetAscii(text);
    WriteBothSides(*m_pDriver->WindowTag(), [&] { UserSetAscii(text); });
}

template class SDKCheckedTagC<SDKTagLongC>;
template class SDKCheckedTagC<SDKTagRatC>;
template class SDKCheckedTagC<SDKTagAsciiC>;
