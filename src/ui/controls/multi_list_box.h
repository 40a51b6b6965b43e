#pragma once
// "SDKMultiListBox": a list in which any number of items is marked; the marks are the bits of
// one long tag, item i being bit i. The items are the tag's value texts at indexes 0, 1, ...
// up to the first empty one, so the tag answers GetValueText for every index, and at most 31
// (bits 0 to 30). A click on an item, or space on the focused one, toggles its bit; the last
// mark is cleared only when the tag's choice allows 0.
//
// Threads and ownership: those of the control base (custom_control.h).

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls/common_controls.h"
#include "ui/controls/custom_control.h"

class SDKMultiListBoxC : public SDKCustCtrlC {
public:
    SDKMultiListBoxC(HWND window, SDKDriverBaseC& driver);

    // The properties element is not read: the list takes the system's colours.
    bool ParseProperties(std::string_view) override { return false; }
    void CreateInner(const CREATESTRUCTA& create) override;
    LRESULT OnCreate(const CREATESTRUCTA& create) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void Update() override;

private:
    // The items follow the tag's texts; nothing changes while the texts stay the same.
    void BuildItems();
    void FitColumn(int widestText);
    void DrawItem(const DRAWITEMSTRUCT& draw);
    void OnNotify(const NMHDR& header, LPARAM lParam);
    void Toggle(int index);

    // The list view's class comes with the common-controls library.
    CommonControlsLibrary m_commonControls;
    std::vector<std::string> m_texts;  // what the list view shows, in order
    int m_focusItem = 0;               // the item last drawn as selected: space toggles it
};
