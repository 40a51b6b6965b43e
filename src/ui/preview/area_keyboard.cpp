// Stepping through and deleting the scan areas from the keyboard.

#include "ui/preview/area_keyboard.h"

#include "core/driver_base.h"
#include "ui/preview/area_math.h"
#include "ui/preview/area_tags.h"

using namespace AreaTags;

namespace AreaKeyboard {

namespace {

// The null check matters because InvalidateRect takes a null handle to mean all windows, not none.
// FALSE leaves the background unerased when the window repaints.
void Changed(const Selection& selection) {
    if (selection.window) InvalidateRect(selection.window, nullptr, FALSE);
    selection.driver.UpdateControls(true);
}

// Writes SubWindow but not Window, so Window must already hold selection.area; Step sees to that
// with its Select call. The new value reaches the window's own variable because Selection holds
// references, even though it is passed as const.
void SelectSubArea(const Selection& selection, int32_t subArea) {
    selection.subArea = subArea;
    SetLong(selection.driver.FrameworkTags().subWindow, subArea);
    Changed(selection);
}

}  // namespace

std::optional<ArrowStep> StepOfArrow(WPARAM key) {
    switch (key) {
        case VK_LEFT:
            return ArrowStep{false, StepLevel::Across};
        case VK_UP:
            return ArrowStep{false, StepLevel::Down};
        case VK_RIGHT:
            return ArrowStep{true, StepLevel::Across};
        case VK_DOWN:
            return ArrowStep{true, StepLevel::Down};
        default:
            return std::nullopt;
    }
}

void Step(const Selection& selection, bool next, StepLevel level) {
    if (selection.area == WINDOW_BOTH) return;
    const SDKTagPointers& tags = selection.driver.FrameworkTags();
    // The area has to be selected before the count is read, because SubWindowCount describes
    // whichever area Window holds.
    Select(tags, selection.area, selection.subArea);
    const int32_t subAreas = SubAreaCount(tags);
    const int32_t sub = selection.subArea;
    switch (level) {
        case StepLevel::Tab:
            // With two sub-areas, Tab goes from 0 to 1 to 2 and then falls through to the next
            // area. Backwards it goes from 2 to 1 and then to the previous area, without stopping
            // at 0.
            if (next && sub + 1 <= subAreas) return SelectSubArea(selection, sub + 1);
            if (!next && sub - 1 > 0) return SelectSubArea(selection, sub - 1);
            break;
        case StepLevel::Across:
            if (subAreas == 0) break;
            // Right from the last sub-area wraps to 1, and Left from 1 or from 0 wraps to the
            // last. With three sub-areas, 0 steps to 1 on the right and to 3 on the left.
            if (next) return SelectSubArea(selection, sub + 1 > subAreas ? 1 : sub + 1);
            return SelectSubArea(selection, sub > 1 ? sub - 1 : subAreas);
        case StepLevel::Down:
            break;
    }
    const int32_t fronts = LongOr(tags.windowCountFront, 0);
    const int32_t backs = LongOr(tags.windowCountBack, 0);
    SelectArea(selection, next ? AreaMath::NextArea(selection.area, fronts, backs)
                               : AreaMath::PreviousArea(selection.area, fronts, backs));
}

void DeleteCurrent(const Selection& selection) {
    const SDKTagPointers& tags = selection.driver.FrameworkTags();
    if (selection.subArea > 0) {
        // Only the last sub-area goes.
        SetLong(tags.window, selection.area);
        const int32_t subAreas = SubAreaCount(tags);
        if (selection.subArea == subAreas) {
            // SubWindowCount is the number of sub-areas plus one, so writing the old number drops
            // exactly one: three sub-areas are stored as 4, and writing 3 leaves two.
            SetLong(tags.subWindowCount, subAreas);
            SetLong(tags.subWindow, 0);
            selection.subArea = 0;
            if (selection.window) InvalidateRect(selection.window, nullptr, FALSE);
        } else {
            MessageBeep(0);
        }
        selection.driver.UpdateControls(true);
        return;
    }
    const int32_t area = selection.area;
    const int32_t fronts = LongOr(tags.windowCountFront, 0);
    const int32_t backs = LongOr(tags.windowCountBack, 0);
    if (area == fronts) {
        // The last remaining front area is reset instead of removed, so the count is not lowered
        // below 1 here.
        if (fronts < 2) return ResetArea(selection, area, 0);
        SetLong(tags.windowCountFront, fronts - 1);
        return SelectArea(selection, area - 1);
    }
    // With both sides current and one area on each, neither side's test below would match, so this
    // case is caught first and resets the two together.
    if (area == WINDOW_BOTH && fronts == 1 && backs == 1) return ResetArea(selection, WINDOW_BOTH, 0);
    if (area == -backs || (area == WINDOW_BOTH && backs == 0)) {
        if (backs < 2) return ResetArea(selection, area, 0);
        // Back areas are negative, so adding 1 steps to the one before: deleting -3 of three
        // leaves a count of 2 and selects -2.
        SetLong(tags.windowCountBack, backs - 1);
        return SelectArea(selection, area + 1);
    }
    MessageBeep(0);
}

void SelectArea(const Selection& selection, int32_t area) {
    selection.area = area;
    selection.subArea = 0;
    Select(selection.driver.FrameworkTags(), area, 0);
    Changed(selection);
}

void ResetArea(const Selection& selection, int32_t area, int32_t subArea) {
    const SDKTagPointers& tags = selection.driver.FrameworkTags();
    // Selecting comes first because the position and size tags, and the maxima read from their
    // choices, are used for the selected area. The caller's current area and sub-area are not
    // changed here.
    Select(tags, area, subArea);
    SetRational(tags.xPositionInch, SDKRatC::Exact(0, 1));
    SetRational(tags.yPositionInch, SDKRatC::Exact(0, 1));
    SetRational(tags.imageWidthInch, RationalChoiceMaximum(tags.imageWidthInch));
    SetRational(tags.imageLengthInch, RationalChoiceMaximum(tags.imageLengthInch));
    Changed(selection);
}

}  // namespace AreaKeyboard
