#pragma once
// "SDKComboBox": a drop-down list of a tag's choices; a pick writes the choice into the tag. A
// window text with a percent sign makes the box editable (the user may type a value, written
// when the box loses the focus) and its numbers thin out a long numeric list:
//
//   "PageSize"           a list the user picks from
//   "PageSize,1"         shows the tag's value and stays disabled
//   "XResolution%100"    editable; lists the first and last value and the multiples of 100
//   "%1200%XResolution"  editable; lists the first and last value and the divisors of 1200
//
// While the list is dropped down no refresh touches the box, and while the user works in it only
// a forced refresh does. The list is filled again when the tag's choices or enabled state change.
//
// Threads and ownership: those of the control base (custom_control.h).

#include <cstdint>

#include "ui/controls/custom_control.h"

class SDKChoiceBaseC;

// Whether a numeric list shows the value at `index` of `count` choices: the first and the last
// always, every value when the text has neither number, otherwise a value that divides the
// leading number or is a multiple of the trailing number. A value of 0 divides nothing and a
// trailing 0 has no multiples, so neither takes part in its test.
bool IsComboValueListed(int32_t index, int32_t count, int32_t leading, int32_t trailing, int32_t value);

// Whether a list of `tag`'s choices shows the choice at `index`: every text; of numbers, those
// that IsComboValueListed keeps; nothing of other types.
bool IsChoiceListed(SDKTagBaseC& tag, const SDKChoiceBaseC& choice, int32_t index, int32_t leading,
                    int32_t trailing);
// A numeric choice as a whole number: a rational is truncated.
int32_t ChoiceNumber(const SDKChoiceBaseC& choice, int32_t type, int32_t index);

class SDKComboBoxC : public SDKCustCtrlC {
public:
    SDKComboBoxC(HWND window, SDKDriverBaseC& driver);

    void CreateInner(const CREATESTRUCTA& create) override;
    LRESULT OnCreate(const CREATESTRUCTA& create) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void Update() override;

private:
    LRESULT OnNotification(WORD code);
    // Empties the list and adds the choices the filter keeps, then selects the tag's value.
    void FillList(const SDKChoiceBaseC& choice);
    // A choice or value text as the list shows it: with the tag's id in front in TagDebugMode.
    std::string ListText(const std::string& text) const;
    std::string ValueText() const;
    // Writes the picked item; a refused value is put back at once.
    void WriteSelection();
    void WriteTyped();
    // Gives the control window the size of the closed box.
    void FitToInner();
    bool IsFiltered() const;

    bool m_refreshAllowed = true;  // cleared while the list is dropped down
    int32_t m_firstValue = -1;     // the numeric choices' ends at the last refresh
    int32_t m_lastValue = -1;
    bool m_listOnly = true;  // a drop-down list the user cannot type into
};
