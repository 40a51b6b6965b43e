#pragma once
// "SDKCheckList": a list whose items each carry a check box bound to a long tag of their own,
// while the control's own text tag holds the text of the selected item. The items are the
// entries of the text tag's choice whose data word names an available tag: "WindowList" lists
// "Front Image #1" for the tag FrontWindowFirst, and so on. Clicking a box (the first 16 pixels
// of a row) or pressing space toggles its tag between 0 and 1; selecting a row writes its text.
// A row whose tag is disabled can be neither toggled nor selected.
//
// The boxes show six states: clear or checked, each also disabled (the tag is disabled) and
// fixed (the tag has a single value). Before the selection moves, a value the user typed into
// an edit field or editable combo box of the page is written, since the refresh that follows
// shows the next item's values in those fields.
//
// Threads and ownership: those of the control base (custom_control.h). The control owns its
// items' records, the subclassing of its list view and the image list of its boxes.

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_subclass.h"
#include "ui/controls/common_controls.h"
#include "ui/controls/custom_control.h"

class SDKChoiceBaseC;

class SDKCheckListC : public SDKCustCtrlC {
public:
    SDKCheckListC(HWND window, SDKDriverBaseC& driver);
    ~SDKCheckListC() override;

    // The properties element is not read: the list takes the system's colours.
    bool ParseProperties(std::string_view) override { return false; }
    void CreateInner(const CREATESTRUCTA& create) override;
    LRESULT OnCreate(const CREATESTRUCTA& create) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void Update() override;

private:
    // One row: the choice's own text (the row shows its translation) and the tag of its box.
    struct CheckListItem {
        std::string text;
        SDKTagBaseC* checkTag;
    };

    static LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnListMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // The rows follow the choice: rows whose tags went are removed, new ones inserted in order.
    void BuildItems();
    SDKTagBaseC* CheckTagOf(const SDKChoiceBaseC& choice, const std::string& text);
    bool ChoiceNames(const SDKChoiceBaseC& choice, const SDKTagBaseC* tag);
    void InsertItem(int index, const std::string& text, SDKTagBaseC* checkTag);
    void RemoveItem(int index);
    CheckListItem* ItemAt(int index) const;
    int ItemCount() const;
    int HitItem(LPARAM point) const;

    void OnItemChanged(const NMLISTVIEW& change);
    void CommitPendingEdit(const NMLISTVIEW& change);
    // Moves the selection as the key asks; true when it moved.
    bool OnKey(WPARAM key);
    void Toggle(int index);
    void Select(int index, bool selected);
    void DrawItem(const DRAWITEMSTRUCT& draw);
    // The image of the row's box: its tag's state, by the order of check_list_images.h.
    static int32_t ImageOf(SDKTagBaseC& checkTag);

    CommonControlsLibrary m_commonControls;
    WindowSubclass m_subclass;
    std::vector<std::unique_ptr<CheckListItem>> m_items;  // the rows' records, in any order
    bool m_suppressNotifications = false;  // set while the control itself moves the selection back
    int m_currentItem = -1;
    bool m_hasFocus = false;
    bool m_commitOnce = false;
    HIMAGELIST m_stateImages = nullptr;  // made when the first row is drawn
};
