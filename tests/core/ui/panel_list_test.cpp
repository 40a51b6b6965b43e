// The docked panels' list: each side numbers its panels from its own base, ten at most.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ui/dialogs/sheet_layout.h"

namespace {

DialogPanelRecord Panel(int32_t flags, const char* templateName, const char* frame = "") {
    DialogPanelRecord record{};
    strcpy(record.templateName, templateName);
    strcpy(record.frameText, frame);
    record.flags = flags;
    return record;
}

}  // namespace

TEST(PanelList, EachSideNumbersItsPanelsFromItsOwnBase) {
    CPanelList list;
    const struct {
        int32_t flags;
        int32_t id;
    } cases[] = {
        {PanelTop, 11},
        {PanelTop, 12},
        {PanelLeft, 21},
        {PanelRight, 31},
        {PanelBottom, 41},
        {PanelBottom | PanelFlag::HasBar, 42},
        {PanelLeft | PanelFlag::HasBar, 22},
    };
    for (const auto& c : cases) EXPECT_EQ(list.Add(Panel(c.flags, "DLG_PANEL")), c.id) << c.flags;
    EXPECT_EQ(list.Count(), 7);
    EXPECT_EQ(list.CountOn(PanelBottom), 2);
    EXPECT_EQ(list.Nodes()[5].id, 42);
    EXPECT_EQ(list.Nodes()[5].record.id, 42);
    EXPECT_FALSE(list.Nodes()[0].frameText.has_value());
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Add(Panel(PanelTop, "DLG_PANEL", "Frame")), 11);
    EXPECT_EQ(list.Nodes()[0].frameText.value_or(""), "Frame");
}

TEST(PanelList, ASideTakesTenPanelsAndRefusesTheEleventh) {
    CPanelList list;
    std::vector<int32_t> ids;
    for (int i = 0; i < 11; ++i) ids.push_back(list.Add(Panel(PanelBottom, "DLG_PANEL")));
    EXPECT_EQ(ids, (std::vector<int32_t>{41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 0}));
    EXPECT_EQ(list.Add(Panel(PanelRight, "DLG_PANEL")), 31);
}
