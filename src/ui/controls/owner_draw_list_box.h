#pragma once
// "SDKOwnerDrawListBox": the list box (list_box.h) whose items the tag measures and draws, when
// the tag offers IDrawItem; a tag without it leaves the items empty, and picks are still written.
// The list keeps each item's text as its item data, in copies of its own that live as long as
// the item, and finds an item by comparing those texts.
//
// Threads and ownership: those of the control base (custom_control.h); the item texts belong
// to the control.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls/list_box.h"

// What a tag offers an owner-drawn list to measure and draw its items with. The item data of
// the records is the item's text (const char*). The answers are 1 when the tag measured or drew
// the item; any other answer leaves the message to the list.
class IDrawItem {
public:
    virtual ~IDrawItem() = default;
    virtual void OnCreate(HWND list, const CREATESTRUCTA& create) = 0;
    virtual void OnDestroy() = 0;
    virtual int32_t OnMeasureItem(HWND list, WPARAM message, MEASUREITEMSTRUCT& measure) = 0;
    virtual int32_t OnDrawItem(HWND list, WPARAM message, const DRAWITEMSTRUCT& draw) = 0;
};

class SDKOwnerDrawListBoxC : public SDKListBoxC {
public:
    using SDKListBoxC::SDKListBoxC;

    LRESULT OnCreate(const CREATESTRUCTA& create) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    DWORD ListStyle() const override;
    void ClearItems() override;
    void AddItem(const std::string& text) override;
    LRESULT FindItem(const std::string& text) const override;
    std::string ItemText(LRESULT index) const override;
    void WriteSelection() override;

private:
    IDrawItem* Drawer() const;

    // The items' texts in list order; the list's item data points into them.
    std::vector<std::unique_ptr<std::string>> m_items;
};
