// The window classes that context help knows, without a window: which control classes give
// their tag's help, which have none, and that another class is none of them even where its name
// falls into a control class's slot of the table.

#include <gtest/gtest.h>

#include "ui/dialogs/help.h"

TEST(HelpClasses, EachClassNameHasItsKindAndNoOtherNameHasOne) {
    const SDKHelpC help;
    // 127 is the first table size at which the 27 names fall into slots of their own (the hash
    // h = h * 33 + character, worked out apart from the code).
    EXPECT_EQ(help.TableSize(), 127u);
    const struct {
        const char* name;
        HelpClassKind kind;
    } cases[] = {
        {"SDKCheckBox", HelpClassKind::TagHelp},
        {"SDKComboBox", HelpClassKind::TagHelp},
        {"SDKStatic", HelpClassKind::TagHelp},
        {"SDKCustomColor", HelpClassKind::TagHelp},
        {"SDKEdit", HelpClassKind::TagHelp},
        {"SDKListBox", HelpClassKind::TagHelp},
        {"SDKPushFunc", HelpClassKind::NoHelp},
        {"SDKPreview", HelpClassKind::NoHelp},
        {"SDKUpdateImg", HelpClassKind::NoHelp},
        // These share the slots of SDKCustomColor, SDKEdit, SDKListBox and SDKPushFunc.
        {"Edit", HelpClassKind::Empty},
        {"tooltips_class32", HelpClassKind::Empty},
        {"SDKDialogPanel", HelpClassKind::Empty},
        {"Static", HelpClassKind::Empty},
        {"Button", HelpClassKind::Empty},
        {"", HelpClassKind::Empty},
    };
    for (const auto& c : cases) EXPECT_EQ(help.KindOfClass(c.name), c.kind) << c.name;
}
