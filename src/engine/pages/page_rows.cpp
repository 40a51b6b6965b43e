// Rows are found by the controls' vertical middles: the templates align a label's text, a check
// box and a field on one line, so controls whose middles lie within a few dialog units of each
// other form a row. Each row owns the band from its top to the next row's top; what moves up is
// the bands of the hidden rows, measured before anything moves.

#include "engine/pages/page_rows.h"

#include <algorithm>
#include <vector>

namespace {

// How far apart the middles of one row's controls may lie, in dialog units.
constexpr int ROW_MIDDLE_SLACK_DLU = 3;

struct Control {
    HWND window;
    RECT place;  // in the page's client coordinates
    bool shown;
};

struct Row {
    std::vector<Control> controls;
    int top = 0;
    int bottom = 0;
    bool shown = false;
};

// A group box, the rows inside it, and where they go.
struct Group {
    Control box;
    std::vector<Row> rows;
    bool shown = false;
    int shrink = 0;  // what the box gives up at its bottom
};

int Middle(const RECT& place) { return (place.top + place.bottom) / 2; }

bool IsGroupBox(HWND window) {
    char name[16] = "";
    GetClassNameA(window, name, sizeof name);
    return lstrcmpiA(name, "Button") == 0 && (GetWindowLongA(window, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

bool Contains(const RECT& outer, const RECT& inner) {
    const POINT middle{(inner.left + inner.right) / 2, Middle(inner)};
    return PtInRect(&outer, middle) != FALSE;
}

std::vector<Row> RowsOf(std::vector<Control> controls, int slack) {
    std::sort(controls.begin(), controls.end(),
              [](const Control& a, const Control& b) { return Middle(a.place) < Middle(b.place); });
    std::vector<Row> rows;
    for (const Control& control : controls) {
        if (rows.empty() || Middle(control.place) - Middle(rows.back().controls.front().place) > slack) {
            rows.push_back({{}, control.place.top, control.place.bottom, false});
        }
        Row& row = rows.back();
        row.controls.push_back(control);
        row.top = std::min(row.top, static_cast<int>(control.place.top));
        row.bottom = std::max(row.bottom, static_cast<int>(control.place.bottom));
        row.shown = row.shown || control.shown;
    }
    return rows;
}

// The new tops of the rows, their bands taken away where they are hidden; a hidden row keeps
// its top.
std::vector<int> NewTops(const std::vector<Row>& rows, const std::vector<int>& shrinks) {
    std::vector<int> tops;
    int removed = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        tops.push_back(rows[i].shown ? rows[i].top - removed : rows[i].top);
        const int band = i + 1 < rows.size() ? rows[i + 1].top - rows[i].top : 0;
        removed += rows[i].shown ? shrinks[i] : band;
    }
    return tops;
}

void MoveBy(HWND window, const RECT& place, int dy, int height) {
    SetWindowPos(window, nullptr, place.left, place.top + dy, place.right - place.left, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void MoveRow(const Row& row, int dy) {
    if (dy == 0) return;
    for (const Control& control : row.controls)
        MoveBy(control.window, control.place, dy, control.place.bottom - control.place.top);
}

}  // namespace

void CloseHiddenRows(HWND page) {
    RECT slackRect{0, 0, 0, ROW_MIDDLE_SLACK_DLU};
    MapDialogRect(page, &slackRect);
    const int slack = slackRect.bottom;

    std::vector<Group> groups;
    std::vector<Control> loose;
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT place{};
        GetWindowRect(child, &place);
        MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&place), 2);
        const Control control{child, place, (GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE) != 0};
        if (IsGroupBox(child))
            groups.push_back({control, {}, false, 0});
        else
            loose.push_back(control);
    }
    // Each control goes to the group box around its middle.
    std::vector<std::vector<Control>> inside(groups.size());
    std::vector<Control> onPage;
    for (const Control& control : loose) {
        const auto group = std::find_if(groups.begin(), groups.end(),
                                        [&](const Group& g) { return Contains(g.box.place, control.place); });
        if (group != groups.end())
            inside[static_cast<size_t>(group - groups.begin())].push_back(control);
        else
            onPage.push_back(control);
    }

    // Inside each group: its shown rows close up, and the box ends its old margin below them.
    std::vector<std::vector<int>> rowTops(groups.size());
    for (size_t g = 0; g < groups.size(); ++g) {
        Group& group = groups[g];
        group.rows = RowsOf(inside[g], slack);
        rowTops[g] = NewTops(group.rows, std::vector<int>(group.rows.size(), 0));
        const auto last = std::find_if(group.rows.rbegin(), group.rows.rend(), [](const Row& r) { return r.shown; });
        group.shown = last != group.rows.rend();
        if (!group.shown || group.rows.empty()) continue;
        const size_t lastShown = static_cast<size_t>(group.rows.rend() - last) - 1;
        const int newBottom = rowTops[g][lastShown] + (last->bottom - last->top);
        group.shrink = group.rows.back().bottom - newBottom;
    }

    // On the page, each group box is a row of its own beside the rows of loose controls.
    std::vector<Row> pageRows = RowsOf(onPage, slack);
    std::vector<int> pageGroup(pageRows.size(), -1);
    for (size_t g = 0; g < groups.size(); ++g) {
        const RECT& box = groups[g].box.place;
        pageRows.push_back({{groups[g].box}, static_cast<int>(box.top), static_cast<int>(box.bottom),
                            groups[g].shown});
        pageGroup.push_back(static_cast<int>(g));
    }
    std::vector<size_t> order(pageRows.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return pageRows[a].top < pageRows[b].top; });
    std::vector<Row> sorted;
    std::vector<int> shrinks;
    for (const size_t i : order) {
        sorted.push_back(pageRows[i]);
        shrinks.push_back(pageGroup[i] >= 0 ? groups[static_cast<size_t>(pageGroup[i])].shrink : 0);
    }
    const std::vector<int> tops = NewTops(sorted, shrinks);

    for (size_t k = 0; k < sorted.size(); ++k) {
        const int dy = tops[k] - sorted[k].top;
        const int g = pageGroup[order[k]];
        if (g < 0) {
            if (sorted[k].shown) MoveRow(sorted[k], dy);
            continue;
        }
        Group& group = groups[static_cast<size_t>(g)];
        if (!group.shown) {
            ShowWindow(group.box.window, SW_HIDE);
            continue;
        }
        MoveBy(group.box.window, group.box.place, dy,
               group.box.place.bottom - group.box.place.top - group.shrink);
        for (size_t r = 0; r < group.rows.size(); ++r) {
            if (group.rows[r].shown) MoveRow(group.rows[r], dy + rowTops[static_cast<size_t>(g)][r] - group.rows[r].top);
        }
    }
}
