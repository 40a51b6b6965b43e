/*
 * Turns the page name held by the tag into a size: the name is looked up in the tag's own choice,
 * and GetOrientedSize swaps the two packed dimensions by orientation before it converts them to
 * rationals. Initialize loads the driver's page list and notes where the custom entry sits in it.
 */
#include "core/tags/toolkit/page_size_tag.h"

#include <windows.h>

#include <utility>

#include "core/driver_base.h"

namespace {

constexpr const char* kCustomPageName = "Custom";

bool IsEven(int32_t orientation) { return orientation % 2 == 0; }

// A packed dimension as a normalised rational.
SDKRatC InchesOf(PackedInches packed) {
    const SDKRatC exact = UnpackInches(packed);
    return SDKRatC(exact.num, exact.den);
}

}  // namespace

PageDimensions LookUpChosenPage(SDKTagBaseC& pageSize) {
    const std::unique_ptr<SDKChoiceBaseC> choice = pageSize.GetChoice();
    if (!choice) return {};
    const std::string name = pageSize.GetAscii();
    uint32_t length = 0;
    const int32_t width = choice->FindText(name.c_str(), &length);
    return {static_cast<PackedInches>(width), length};
}

void SDKTagPageSizeC::Initialize() {
    SDKTagAsciiC::Initialize();
    m_pDriver->LoadPageSizes();
    // Reset first, so that a repeated Initialize over a list without the entry does not keep an
    // old index.
    m_lCustomIndex = -1;
    const std::vector<PageSizeItem>& sizes = m_pDriver->Capabilities().PageSizeList;
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (lstrcmpiA(sizes[i].name.c_str(), kCustomPageName) == 0) {
            m_lCustomIndex = static_cast<int32_t>(i);
            break;
        }
    }
}

void SDKTagPageSizeC::GetOrientedSize(SDKRatC* width, SDKRatC* length, bool useDataOrientation) {
    PageDimensions page = LookUpChosenPage(*this);
    const char* orientationName = useDataOrientation ? "DataOrientation" : "ScanOrientation";
    if (SDKTagBaseC* orientation = m_pDriver->FindTagByName(orientationName); orientation) {
        // An 8.5 x 11 page at orientation 0 comes out 11 wide and 8.5 long, at 1 unchanged;
        // without the orientation tag it also stays as listed.
        if (IsEven(orientation->GetLong(0))) std::swap(page.width, page.length);
    }
    if (width) *width = InchesOf(page.width);
    if (length) *length = InchesOf(page.length);
}

bool SDKTagPageSizeC::IsCustom() { return lstrcmpiA(GetAscii().c_str(), kCustomPageName) == 0; }
