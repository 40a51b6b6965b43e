// The owner-drawn list box control.

#include "ui/controls/owner_draw_list_box.h"

#include "core/tags/tag_base.h"

namespace {

constexpr DWORD LIST_STYLE = WS_CHILD | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWVARIABLE;

}  // namespace

DWORD SDKOwnerDrawListBoxC::ListStyle() const { return LIST_STYLE; }

IDrawItem* SDKOwnerDrawListBoxC::Drawer() const { return dynamic_cast<IDrawItem*>(m_tag); }

LRESULT SDKOwnerDrawListBoxC::OnCreate(const CREATESTRUCTA& create) {
    const LRESULT result = SDKListBoxC::OnCreate(create);
    if (IDrawItem* drawer = Drawer()) drawer->OnCreate(m_inner, create);
    return result;
}

LRESULT SDKOwnerDrawListBoxC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            if (IDrawItem* drawer = Drawer()) drawer->OnDestroy();
            break;
        case WM_MEASUREITEM: {
            IDrawItem* drawer = Drawer();
            if (!drawer) return 0;
            if (drawer->OnMeasureItem(m_inner, wParam, *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)) == 1)
                return 1;
            break;
        }
        case WM_DRAWITEM: {
            IDrawItem* drawer = Drawer();
            if (!drawer) return 0;
            if (drawer->OnDrawItem(m_inner, wParam, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) == 1)
                return 1;
            break;
        }
        case WM_COMPAREITEM:
            return 0;
        default:
            break;
    }
    return SDKListBoxC::OnMessage(message, wParam, lParam);
}

void SDKOwnerDrawListBoxC::ClearItems() {
    // The list lets go of the item data before the texts go.
    SDKListBoxC::ClearItems();
    m_items.clear();
}

void SDKOwnerDrawListBoxC::AddItem(const std::string& text) {
    auto item = std::make_unique<std::string>(text);
    const LRESULT added = SendMessageA(m_inner, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item->c_str()));
    if (added >= 0) m_items.push_back(std::move(item));
}

// The list holds no strings of its own, so its exact search would compare the item data, that
// is addresses: the texts are compared here.
LRESULT SDKOwnerDrawListBoxC::FindItem(const std::string& text) const {
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (*m_items[i] == text) return static_cast<LRESULT>(i);
    }
    return LB_ERR;
}

std::string SDKOwnerDrawListBoxC::ItemText(LRESULT index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_items.size()) return {};
    return *m_items[static_cast<size_t>(index)];
}

void SDKOwnerDrawListBoxC::WriteSelection() {
    SDKListBoxC::WriteSelection();
    Refresh();
}
