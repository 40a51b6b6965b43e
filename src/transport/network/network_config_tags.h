#pragma once
// The three lists of the network setup sheet, as the framework builds them:
//
//   SDKTagNetworkNetworkConfigC  the connections configured in setscan.ini; each item carries its
//                                entry number, so that a deleted connection is found again
//                                whatever empty entries lie before it; one empty item for none
//   SDKTagNetworkLocalConfigC    the scanner choice's fresh list without its network and Citrix
//                                entries; "None" for none
//   SDKTagNetworkSharedConfigC   those local scanners that daroviva.ini lists as shared, each
//                                shown with its share; "None" for none
//
// Each list is built anew on every request, its first item the default. A request keeps its items
// to itself: the host may ask on its own thread while a page of the sheet asks on the sheet's.

#include <memory>
#include <string>
#include <vector>

#include "core/choices/choice.h"
#include "core/tags/tag.h"

// What the three share.
class SDKTagNetworkConfigListC : public SDKTagAsciiC {
public:
    using SDKTagAsciiC::SDKTagAsciiC;

protected:
    // The items as a text list, the first the default; the one item `none` when there are none.
    static std::unique_ptr<SDKChoiceBaseC> ListOfItems(std::vector<SDKAsciiChoiceItemC>& items,
                                                       const char* none);
    // The texts of the scanner choice's list, built afresh.
    std::vector<std::string> FreshScannerChoices();
};

class SDKTagNetworkNetworkConfigC : public SDKTagNetworkConfigListC {
public:
    using SDKTagNetworkConfigListC::SDKTagNetworkConfigListC;
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override;
};

class SDKTagNetworkLocalConfigC : public SDKTagNetworkConfigListC {
public:
    using SDKTagNetworkConfigListC::SDKTagNetworkConfigListC;
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override;
};

class SDKTagNetworkSharedConfigC : public SDKTagNetworkConfigListC {
public:
    using SDKTagNetworkConfigListC::SDKTagNetworkConfigListC;
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override;
};
