// A property sheet's page list and caption, without a window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/dialogs/property_sheet.h"

TEST(SheetText, ThePageListIsSplitAtEveryBar) {
    const struct {
        const char* text;
        std::vector<std::string> names;
    } cases[] = {
        {"PPG_MAIN|PPG_LAYOUT", {"PPG_MAIN", "PPG_LAYOUT"}},
        {"PPG_MAIN", {"PPG_MAIN"}},
        {"A||B|", {"A", "", "B", ""}},  // empty pieces are empty names
        {"", {""}},
        {"<propertysheet pages=\"A|B\"/>", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> names;
        for (const SheetPage& page : *ParsePageList(c.text)) names.push_back(page.name);
        EXPECT_EQ(names, c.names);
    }
}

TEST(SheetText, TheCaptionTakesTheScannerLiterallyAndStaysBounded) {
    const std::string longName(300, 'n');
    const struct {
        const char* name;
        std::string caption;
        std::string selected;
        std::string id;
        std::string expected;
    } cases[] = {
        {"NoPercent", "Scanner settings", "KM772ZTP on USB", "KM772ZTP", "Scanner settings"},
        {"SelectedScanner", "Properties for %1", "KM772ZTP on USB", "KM772ZTP",
         "Properties for KM772ZTP on USB"},
        {"NoDevicesIsSimulated", "Properties for %1", "No Devices Found", "KM772ZTP",
         "Properties for KM772ZTP <Simulated>"},
        {"ScannerId", "Properties for %s", "x", "KM772ZTP", "Properties for KM772ZTP"},
        {"ScannerIdUpperCase", "%S settings", "x", "KM772ZTP", "KM772ZTP settings"},
        {"OtherCharacterLeavesItAsItIs", "100%d done %1", "x", "y", "100%d done %1"},
        {"OnlyTheFirstPercentCounts", "%1 and %s", "A", "B", "A and %s"},
        {"PercentAtTheEnd", "Ends in %", "A", "B", "Ends in %"},
        // A translated caption or a device name with '%' in it is text, never a format.
        {"PercentInTheScannerName", "Properties for %1", "50%s %n scanner", "x",
         "Properties for 50%s %n scanner"},
        {"IdCutTo63", "%s", "x", std::string(70, 'i'), std::string(63, 'i')},
        {"CutTo255", "Properties for %1", longName, "x", ("Properties for " + longName).substr(0, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ComposeSheetCaption(c.caption, c.selected, c.id), c.expected);
    }
}
