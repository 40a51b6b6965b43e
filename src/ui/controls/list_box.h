#pragma once
// "SDKListBox": a list of a tag's choices; selecting an item writes it into the tag, and a
// double click calls the module's exported function that the Value part names:
//
//   "DropoutList"                        a list the user picks from
//   "XResolution%100"                    the first and last value and the multiples of 100
//   "GammaList,GammaListDblClkFunc"      a double click calls GammaListDblClkFunc (or
//                                        _GammaListDblClkFunc@8) with the driver and the control
//
// The list is filled again only when the choice changed (its count, its ends or, for texts, the
// sum of its characters, or the tag's enabled state) or the value is not among the items; other
// refreshes only move the selection, so that the frequent refreshes of every control stay cheap.
//
// Threads and ownership: those of the control base (custom_control.h).

#include <cstdint>
#include <string>

#include "ui/controls/custom_control.h"

class SDKChoiceBaseC;
class SDKTagBaseC;

// A list or value text as TagDebugMode shows it ("[tag#282] 300", "[tag<Name>] 300") back to the
// plain text: what follows the first "]" and the blank behind it. Other texts stay as they are.
std::string WithoutTagDebugPrefix(std::string text);

// The text as the lists show it in TagDebugMode: "[tag#<id>] <text>", or "[tag<<name>>] <text>"
// for a tag that hosts do not see.
std::string TagDebugListText(SDKTagBaseC& tag, const std::string& text);

class SDKListBoxC : public SDKCustCtrlC {
public:
    SDKListBoxC(HWND window, SDKDriverBaseC& driver);

    void CreateInner(const CREATESTRUCTA& create) override;
    LRESULT OnCreate(const CREATESTRUCTA& create) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void Update() override;

    // What sets the owner-drawn list apart (owner_draw_list_box.h): its list style and where the
    // item texts are kept.
    virtual DWORD ListStyle() const;
    virtual void ClearItems();
    virtual void AddItem(const std::string& text);
    // The index of the item whose text is `text`, or LB_ERR.
    virtual LRESULT FindItem(const std::string& text) const;
    virtual std::string ItemText(LRESULT index) const;
    // Writes the selected item into the tag (LBN_SELCHANGE).
    virtual void WriteSelection();

    // A choice or value text as the list shows it: with the tag's id in front in TagDebugMode.
    std::string ListText(const std::string& text) const;

private:
    LRESULT OnNotification(UINT message, WPARAM wParam, LPARAM lParam);
    void CallDoubleClickFunction();
    // Empties the list, adds the choices the text's numbers keep and selects the tag's value.
    void FillList(const SDKChoiceBaseC& choice);
    std::string ValueText() const;
    // Whether the choice differs from the one the list was filled from; remembers it.
    bool ChoiceMoved(const SDKChoiceBaseC& choice);

    int32_t m_firstValue = -1;  // the numeric choice's ends, or the texts' sum, at the last refresh
    int32_t m_lastValue = -1;
    bool m_refillPending = false;  // set when creation ends: the first paint or refresh fills again
};
