// The docked panels' open states as the settings text keeps them: one "<value>:" per panel, the
// value (open << 8) | panel id, read up to the first empty entry.

#include <gtest/gtest.h>

#include <string>

#include "ui/controls/dialog_panel.h"

TEST(PanelStatus, APanelsEntryGivesItsOpenStateAndNoEntryLeavesTheDefault) {
    const struct {
        const char* status;
        uint16_t id;
        bool open;  // what the text says; true where it says nothing
    } cases[] = {
        {"267:12:", 11, true},  // 267 = 0x10B: open, panel 11
        {"267:12:", 12, false}, {"267:12:", 13, true},
        {"", 11, true},         {"12::267:", 11, true},  // the empty entry ends the list before 267
        {"779:", 11, true},                              // 0x30B: any bit above the id opens
        {"65803:", 11, true},                            // taken as 16 bits: 0x1010B is 0x010B
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.status) + " panel " + std::to_string(c.id));
        EXPECT_EQ(PanelOpenIn(c.status, c.id, true), c.open);
    }
}

TEST(PanelStatus, SavingAStateReplacesThePanelsEntryOrAppendsIt) {
    const struct {
        const char* status;
        uint16_t id;
        bool open;
        const char* saved;
    } cases[] = {
        {"267:12:", 11, false, "11:12:"},
        {"267:12:", 13, true, "267:12:269:"},
        {"", 21, true, "277:"},
        {"267:12:", 12, true, "267:268:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.status) + " panel " + std::to_string(c.id));
        EXPECT_EQ(PanelStatusWith(c.status, c.id, c.open), c.saved);
    }
}

TEST(PanelStatus, AnEntryThatWouldPassTheLimitIsLeftOut) {
    // 31 entries of four characters, "267:", fill 124 of the 127.
    std::string full;
    for (int i = 0; i < 31; ++i) full += "267:";
    EXPECT_EQ(PanelStatusWith(full, 12, true), full);
    EXPECT_EQ(PanelStatusWith(full + "1:", 12, true), full + "1:");  // "1:" fits, "268:" would not
}
