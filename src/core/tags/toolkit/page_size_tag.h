#pragma once
// The page-size tag as the framework knows it: a text tag naming the chosen page, whose choice
// is a text list with each page's width as the item's value and its length as the item's data
// word (both PackedInches). The scan geometry and the preview windows read the chosen page's
// size through it.

#include <cstdint>

#include "core/config/capabilities.h"
#include "core/tags/tag.h"

// The width and length of the page a page-size tag names; both 0 when its choice does not
// hold its text.
struct PageDimensions {
    PackedInches width = 0;
    PackedInches length = 0;
};

// Looks the tag's current text up in the tag's own choice.
PageDimensions LookUpChosenPage(SDKTagBaseC& pageSize);

class SDKTagPageSizeC : public SDKTagAsciiC {
public:
    using SDKTagAsciiC::SDKTagAsciiC;

    // The text tag's values, then the driver's page sizes, and the place of "Custom" among them.
    void Initialize() override;

    // The chosen page's size in inches, turned a quarter when the orientation (DataOrientation
    // with `useDataOrientation`, else ScanOrientation) is even. A null output is skipped.
    void GetOrientedSize(SDKRatC* width, SDKRatC* length, bool useDataOrientation);
    // The chosen page is "Custom", in any case.
    bool IsCustom();
    // The place of "Custom" among the driver's page sizes; -1 when it has none.
    int32_t CustomPageIndex() const { return m_lCustomIndex; }

private:
    int32_t m_lCustomIndex = -1;
};
