#pragma once
// The test driver's page size: a page-size tag as the framework knows it, whose three pages carry
// their sizes, so that the preview can fit its dialog to the chosen page.

#include <memory>
#include <vector>

#include "core/choices/choice.h"
#include "core/config/capabilities.h"
#include "core/tags/toolkit/page_size_tag.h"
#include "test_tags.h"

class PageSizeListTag : public NamedTag<SDKCheckedTagC<SDKTagPageSizeC>> {
public:
    PageSizeListTag(SDKDriverBaseC* driver, const char* name, uint16_t id) : NamedTag(driver, name, id) {
        // Each page's width is the item's value and its length the item's data word, in inches.
        m_items.emplace_back("Letter", static_cast<int32_t>(PackInches(17, 2)), PackInches(11, 1));
        m_items.emplace_back("A4", static_cast<int32_t>(PackInches(827, 100)), PackInches(1169, 100));
        m_items.emplace_back("Legal", static_cast<int32_t>(PackInches(17, 2)), PackInches(14, 1));
    }
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override {
        return std::make_unique<SDKChoiceListAsciiC>(m_items, "Letter", ValueLists());
    }

private:
    std::vector<SDKAsciiChoiceItemC> m_items;
};
