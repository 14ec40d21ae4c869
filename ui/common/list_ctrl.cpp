/*
 * A tile list that builds its rows from XML layouts and fills them by the names of their
 * sub-controls, with one layout for plain entries and one for macros. Both add functions get the
 * row from a shared builder, fill it from a ListItemData and hand it to the tile layout, which
 * keeps it. Events pass through doEvent, which handles keys, the wheel and the scroll timer itself
 * and leaves the rest to the tile layout. The wheel only feeds the smooth scroll; the timer ticks
 * then move the list.
 */
#include "ui/common/list_ctrl.h"

#include <algorithm>
#include <cctype>

#include "toolkit/manager.h"

namespace korvex::ui {

namespace {

bool equalsNoCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal would read past the end of a shorter `b`.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// The events that a list with its mouse disabled passes on. Keys and timers are not among them, so
// those still reach the list.
bool isMouseEvent(tk::EventType t) {
    switch (t) {
        case tk::EventType::MouseMove:
        case tk::EventType::MouseLeave:
        case tk::EventType::MouseEnter:
        case tk::EventType::ButtonDown:
        case tk::EventType::ButtonUp:
        case tk::EventType::DblClick:
        case tk::EventType::RButtonDown:
        case tk::EventType::RButtonUp:
        case tk::EventType::ScrollWheel:
        case tk::EventType::SetCursor:
            return true;
        default:
            return false;
    }
}

}  // namespace

CListCtrlUI::CListCtrlUI(tk::CPaintManagerUI* manager) : owner_(manager) {}

CListCtrlUI::~CListCtrlUI() = default;

std::string_view CListCtrlUI::getClass() const { return "ListCtrlUI"; }

void* CListCtrlUI::getInterface(std::string_view name) {
    if (name == "ListCtrlUI") return this;
    // The cast matters: the result is a void pointer, and the IListOwnerUI part may lie at another
    // address than the object itself.
    if (name == "IListOwner") return static_cast<tk::IListOwnerUI*>(this);
    return tk::CTileLayoutUI::getInterface(name);
}

tk::AttrResult CListCtrlUI::setAttribute(std::string_view name, std::string_view value) {
    tk::AttrResult r = tk::setListInfoAttribute(listInfo_, name, value);
    // Only a name the list info does not know goes on to the tile layout; a known name with a
    // refused value returns its error from here.
    if (r.kind == tk::AttrResult::Unknown) return tk::CTileLayoutUI::setAttribute(name, value);
    if (r) invalidate();
    return r;
}

tk::CControlUI* CListCtrlUI::buildItem(std::string_view layout) {
    // A factory may make the list before it knows the window's manager; by
    // the first add the list sits in the window's tree.
    tk::CPaintManagerUI* manager = owner_ ? owner_ : getManager();
    // Once the builder is loaded, `layout` is ignored and the loaded one is used again. One list
    // should therefore hold one kind of row.
    if (builder_.isLoaded()) return builder_.create(nullptr, manager);
    return builder_.create(layout, manager);
}

bool CListCtrlUI::addListItem(const ListItemData& data) {
    tk::CControlUI* item = buildItem("listctrl_item.xml");
    if (!item) return false;
    // A sub-control the layout lacks is skipped, here and below, so a layout may leave parts out.
    if (auto* c = item->findSubControl("logo")) c->setBkImage(data.logo);
    if (auto* c = item->findSubControl("filename")) {
        c->setText(data.fileName);
        c->setToolTip(data.fileName);
    }
    item->setToolTip(data.fileName);
    if (auto* c = item->findSubControl("description")) c->setText(data.description);
    if (auto* c = item->findSubControl("startup")) c->setText(data.startup);
    if (auto* c = item->findSubControl("color")) {
        // Zero means no colour and hides the control.
        if (data.color != 0) {
            c->setBkColor(data.color);
            c->setVisible(true);
        } else {
            c->setVisible(false);
        }
    }
    item->setUserData("ListCtrlItem");
    if (!add(item)) {
        // A row that add refused still belongs to this function; after a successful add it must
        // not be deleted here.
        delete item;
        return false;
    }
    return true;
}

// Uses the same data with other meanings: fileName is the macro's name, description its hotkey and
// startup its trigger mode. The colour is not used.
bool CListCtrlUI::addMacroListItem(const ListItemData& data) {
    tk::CControlUI* item = buildItem("macro_manager_listctrl_item.xml");
    if (!item) return false;
    if (auto* c = item->findSubControl("macro_name")) {
        c->setText(data.fileName);
        c->setToolTip(data.fileName);
    }
    item->setToolTip(data.fileName);
    if (auto* c = item->findSubControl("macro_hotkey")) c->setText(data.description);
    if (auto* c = item->findSubControl("macro_trigger_mode")) c->setText(data.startup);
    if (auto* c = item->findSubControl("macro_logo")) c->setBkImage(data.logo);
    item->setUserData("ListCtrlMacroItem");
    if (!add(item)) {
        delete item;
        return false;
    }
    return true;
}

void CListCtrlUI::doEvent(tk::TEventUI& event) {
    if (!isMouseEnabled() && isMouseEvent(event.type)) {
        if (getParent())
            getParent()->doEvent(event);
        else
            tk::CTileLayoutUI::doEvent(event);
        return;
    }
    // A key that navigateByKey does not take falls through to the tile layout at the end.
    if (event.type == tk::EventType::KeyDown && isEnabled() &&
        navigateByKey(static_cast<std::uint32_t>(event.wParam), getColumns()))
        return;
    if (event.type == tk::EventType::ScrollWheel) {
        scroll_.wheel(event.wParam == 0);
        setTimer(SmoothScroll::kTimerId, SmoothScroll::kTimerPeriodMs);
        return;
    }
    if (event.type == tk::EventType::Timer && event.wParam == SmoothScroll::kTimerId) {
        const tk::TSize pos = getScrollPos();
        // Each tick gives the next vertical position, kept within the scroll range passed in; no
        // value means the movement is over and the timer can stop. The horizontal position stays.
        if (const auto next = scroll_.tick(pos.cy, getScrollRange().cy))
            setScrollPos(tk::TSize{pos.cx, *next});
        else
            killTimer(SmoothScroll::kTimerId);
        return;
    }
    tk::CTileLayoutUI::doEvent(event);
}

unsigned CListCtrlUI::getControlFlags() const { return isKeyboardEnabled() ? tk::UIFLAG_TABSTOP : 0; }

std::string CListCtrlUI::itemSearchText(int index) {
    tk::CControlUI* item = getItemAt(index);
    if (item == nullptr) return {};
    // Tries the name part of both row layouts. The first part found decides, even when its text is
    // empty; the row's own text serves only when it has neither.
    for (const char* part : {"filename", "macro_name"}) {
        if (tk::CControlUI* c = item->findSubControl(part)) return c->getText();
    }
    return item->getText();
}

// Matches "listctrl" in any case, but not "ListCtrlUI", the name getClass gives; other names yield
// nullptr.
tk::CControlUI* createListCtrl(std::string_view className, tk::CPaintManagerUI* manager) {
    return equalsNoCase(className, "ListCtrl") ? new CListCtrlUI(manager) : nullptr;
}

}  // namespace korvex::ui
