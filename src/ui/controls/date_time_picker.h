#pragma once
// "SDKDateTimePicker": the system's date and time picker, whose date, display format and
// notifications come from its tag through the interfaces below. A tag that offers none of them
// gets the picker's own date and format, and hears nothing of the user's picks.
//
// The date is set once, when the control is made; a pick reaches the tag only through
// IDateTimePicker::OnDateTimeChange. The format follows the tag at every refresh.
//
// Threads and ownership: those of the control base (custom_control.h); the control keeps the
// common-controls library, whose window class the picker is, loaded while it lives.

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "ui/controls/common_controls.h"
#include "ui/controls/custom_control.h"

constexpr const char* DATE_TIME_PICKER_FIRST_FORMAT = "mm/dd/yyyy";
constexpr int DATE_TIME_FORMAT_SIZE = 128;

// The handlers' answer that passes a notification on to the control base.
constexpr LRESULT DATE_TIME_PASS_ON = 1;

class IDateTimePicker {
public:
    virtual ~IDateTimePicker() = default;
    virtual bool GetDate(SYSTEMTIME& date) = 0;
    // The display format (a picker format string) in `buffer` of `size` bytes.
    virtual bool GetFormat(char* buffer, int size) = 0;
    virtual LRESULT OnDateTimeChange(NMDATETIMECHANGE& change) = 0;
    virtual LRESULT OnDropDown(NMHDR& notice) = 0;
    virtual LRESULT OnCloseUp(NMHDR& notice) = 0;
};

class IDateTimePickerFormat {
public:
    virtual ~IDateTimePickerFormat() = default;
    virtual LRESULT OnFormat(NMDATETIMEFORMATA& format) = 0;
    virtual LRESULT OnFormatQuery(NMDATETIMEFORMATQUERYA& query) = 0;
};

class IDateTimePickerUserString {
public:
    virtual ~IDateTimePickerUserString() = default;
    virtual LRESULT OnUserString(NMDATETIMESTRINGA& text) = 0;
};

class SDKDateTimePickerC : public SDKCustCtrlC {
public:
    using SDKCustCtrlC::SDKCustCtrlC;

    void CreateInner(const CREATESTRUCTA& create) override;
    LRESULT OnCreate(const CREATESTRUCTA& create) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void Update() override;

private:
    // The tag's answer to a notification of the picker, or nothing when it goes to the base.
    std::optional<LRESULT> Notify(NMHDR& notice);

    CommonControlsLibrary m_library;
    std::string m_format = DATE_TIME_PICKER_FIRST_FORMAT;
    SYSTEMTIME m_date{};
};
