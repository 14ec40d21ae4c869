/*
 * Lists and drop-down combos built from item controls: an owner keeps one current index and the
 * drawing attributes its items share, and items paint themselves by their state. A click on an
 * item goes to the owner's selectItem(), which deselects the old item, records the index, selects
 * the new item and then sends "itemselect"; keys in a list end there too, through navigateByKey().
 * Inserting and removing renumber the items and shift the current index, so both keep matching the
 * positions. A combo holds its items as data only and copies the visible ones into a popup, whose
 * choice comes back through selectItem().
 */
#include "toolkit/list.h"

#include <functional>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QScreen>

#include "toolkit/accessible.h"
#include "toolkit/detail/attr_helpers.h"
#include "toolkit/detail/host_widget.h"
#include "toolkit/detail/resources.h"
#include "toolkit/manager.h"
#include "toolkit/win_defs.h"
#include "toolkit/painter.h"

namespace tk {

using namespace detail;

// Shared by the list and the combo, which try it before their own tables. The three results matter
// to them: "unknown" means the name is no item attribute and may be looked up elsewhere, while
// "bad" means the name was right and the value wrong, which ends the search. A bad value leaves
// `info` as it was.
AttrResult setListInfoAttribute(TListInfoUI& info, std::string_view name, std::string_view value) {
  auto color = [&](ARGB& out) -> AttrResult {
    auto c = parseColor(value);
    if (!c) return AttrResult::bad("expected a colour such as #FF1C1C1C");
    out = *c;
    return AttrResult::ok();
  };
  auto image = [&](std::string& out) -> AttrResult {
    std::string why;
    // An empty value is accepted and clears the image; anything else must parse before it is
    // stored, so painting gets only specs that passed here.
    if (!value.empty() && !parseImageSpec(value, &why)) return AttrResult::bad(why);
    out = std::string(value);
    return AttrResult::ok();
  };
  if (name == "itemfont") {
    auto n = parseInt(value);
    if (!n) return AttrResult::bad("expected a font index");
    info.font = *n;
    return AttrResult::ok();
  }
  if (name == "itemalign") {
    // A text naming none of the three keeps the alignment it had.
    unsigned h = info.textStyle & (DT_CENTER | DT_RIGHT);
    // Matched as words inside the text, and a later test overrides an earlier one: "left right"
    // ends as right. DT_LEFT is 0, so "left" works by clearing the other two bits.
    if (value.find("left") != std::string_view::npos) h = DT_LEFT;
    if (value.find("center") != std::string_view::npos) h = DT_CENTER;
    if (value.find("right") != std::string_view::npos) h = DT_RIGHT;
    info.textStyle = (info.textStyle & ~(DT_CENTER | DT_RIGHT)) | h | DT_VCENTER;
    return AttrResult::ok();
  }
  if (name == "itemendellipsis") {
    if (value == "true")
      info.textStyle |= DT_END_ELLIPSIS;
    else
      info.textStyle &= ~DT_END_ELLIPSIS;
    return AttrResult::ok();
  }
  if (name == "itemtextpadding") {
    auto r = parseRect(value);
    if (!r) return AttrResult::bad("expected four integers l,t,r,b");
    info.textPadding = *r;
    return AttrResult::ok();
  }
  if (name == "itemaltbk") {
    info.alternateBk = value == "true";
    return AttrResult::ok();
  }
  if (name == "itemtextcolor") return color(info.textColor);
  if (name == "itembkcolor") return color(info.bkColor);
  if (name == "itembkimage") return image(info.bkImage);
  if (name == "itemselectedtextcolor") return color(info.selectedTextColor);
  if (name == "itemselectedbkcolor") return color(info.selectedBkColor);
  if (name == "itemselectedimage") return image(info.selectedImage);
  if (name == "itemhottextcolor") return color(info.hotTextColor);
  if (name == "itemhotbkcolor") return color(info.hotBkColor);
  if (name == "itemhotimage") return image(info.hotImage);
  if (name == "itemdisabledtextcolor") return color(info.disabledTextColor);
  if (name == "itemdisabledbkcolor") return color(info.disabledBkColor);
  if (name == "itemdisabledimage") return image(info.disabledImage);
  if (name == "itemlinecolor") return color(info.lineColor);
  return AttrResult::unknown();
}

namespace {

// getInterface() returns a void pointer made from an IListOwnerUI pointer, so it must be cast back
// to exactly that type. With several base classes, a cast to another one would give a wrong
// address.
IListOwnerUI* ownerOf(CControlUI* owner) {
  return owner ? static_cast<IListOwnerUI*>(owner->getInterface("IListOwner")) : nullptr;
}

IListItemUI* itemOf(CControlUI* c) { return c ? static_cast<IListItemUI*>(c->getInterface("ListItem")) : nullptr; }

// The item background for its state, from the owner's drawing attributes.
void paintItemBackground(Painter& painter, const TRect& rc, const TListInfoUI* info, bool enabled, bool selected,
                         bool hot, int index, CControlUI& self) {
  if (info == nullptr) return;
  ARGB bk = info->bkColor;
  const std::string* image = &info->bkImage;
  // The order ranks the states: disabled beats selected, selected beats hot, and the alternate
  // shade shows only on rows in none of them. itemTextColor() uses the same order, so text and
  // background belong to the same state.
  if (!enabled) {
    bk = info->disabledBkColor;
    image = &info->disabledImage;
  } else if (selected) {
    bk = info->selectedBkColor;
    image = &info->selectedImage;
  } else if (hot) {
    bk = info->hotBkColor;
    image = &info->hotImage;
  } else if (info->alternateBk && index % 2 == 1) {
    // Replaces the list's item colour on odd indices (1, 3, 5 ...) with a nearly transparent
    // white, so whatever lies below still shows through.
    bk = 0x10FFFFFF;
  }
  if (bk != 0) painter.fillRect(rc, bk);
  if (!image->empty())
    self.drawImage(painter, *image);
  else if (!selected && !hot && enabled && !info->bkImage.empty())
    self.drawImage(painter, info->bkImage);
  // Drawn last, over colour and image, as a strip one pixel high inside the item: an item with
  // bottom 48 gets it from 47 to 48.
  if (info->lineColor != 0) painter.fillRect(TRect{rc.left, rc.bottom - 1, rc.right, rc.bottom}, info->lineColor);
}

ARGB itemTextColor(const TListInfoUI& info, bool enabled, bool selected, bool hot) {
  if (!enabled) return info.disabledTextColor;
  if (selected) return info.selectedTextColor;
  if (hot) return info.hotTextColor;
  return info.textColor;
}

}  // namespace

// ---- CListItemBase ----

template <class Base>
void CListItemBase<Base>::setOwner(CControlUI* owner) {
  // An owner that is no list, or null, leaves owner_ null; the drawing and event code tests for
  // that.
  owner_ = ownerOf(owner);
}

template <class Base>
bool CListItemBase<Base>::select(bool select) {
  // Changes the item's own flag only and does not tell the owner, whose current index is kept by
  // selectItem(). A disabled item refuses, which selectItem() relies on to learn that the choice
  // failed. Asking for the state it already has succeeds without a repaint or an accessibility
  // report.
  if (!this->isEnabled()) return false;
  if (selected_ == select) return true;
  selected_ = select;
  this->invalidate();
  accessible::selectionChanged(this);
  return true;
}

template <class Base>
bool CListItemBase<Base>::itemEvent(TEventUI& event) {
  // True means the event is used up. Presses, releases and double clicks are used up even on a
  // disabled item, so they have no effect and do not go on to the base class. MouseLeave is left
  // to the two element classes, since they treat it differently.
  switch (event.type) {
    case EventType::ButtonDown:
      // Goes through the owner instead of calling select() here, so that the previous item is
      // deselected and the owner's index and notification follow.
      if (this->isEnabled() && owner_) owner_->selectItem(index_, true);
      return true;
    case EventType::DblClick:
      if (this->isEnabled() && this->getManager()) this->getManager()->sendNotify(this, "itemactivate");
      return true;
    case EventType::ButtonUp:
      return true;
    case EventType::MouseEnter:
      if (this->isEnabled()) this->setHot(true);
      return true;
    default:
      return false;
  }
}

// The template bodies are in this file, so other files can link only against the bases
// instantiated here. An item built on a further base needs its own line.
template class CListItemBase<CControlUI>;
template class CListItemBase<CVerticalLayoutUI>;

// ---- CListLabelElementUI ----

CListLabelElementUI::CListLabelElementUI() = default;

std::string_view CListLabelElementUI::getClass() const { return "ListLabelElementUI"; }
void* CListLabelElementUI::getInterface(std::string_view name) {
  // The cast fixes which base address goes into the void pointer; itemOf() casts it back to the
  // same type.
  if (name == "ListItem") return static_cast<IListItemUI*>(this);
  if (name == "ListLabelElement" || name == "ListElement") return this;
  return CControlUI::getInterface(name);
}

const AttributeTable<CListLabelElementUI>& CListLabelElementUI::attributeTable() {
  using C = CListLabelElementUI;
  // Built on the first call and shared by all elements of the class. "selected" writes the flag
  // directly, without select(), so it also works on a disabled item. If it is set before the item
  // is added, CListOwnerBase::add() finds it and makes the item the current one.
  static const AttributeTable<C> table{
      {"selected", boolAttr<C>([](C& c, bool b) { c.selected_ = b; }), nullptr},
  };
  return table;
}

AttrResult CListLabelElementUI::setAttribute(std::string_view name, std::string_view value) {
  return setFromTable<CListLabelElementUI, CControlUI>(*this, attributeTable(), name, value);
}
std::optional<std::string> CListLabelElementUI::getAttribute(std::string_view name) const {
  return getFromTable<CListLabelElementUI, CControlUI>(*this, attributeTable(), name);
}

TSize CListLabelElementUI::estimateSize(TSize) {
  TSize s = fixed_;
  // Only a height of 0 is worked out, from the font: its own when set, otherwise the list's.
  // Without a manager the size counts as 12, giving 12 + 12 = 24. The width stays as fixed, 0
  // included.
  if (s.cy == 0) {
    int font = font_;
    if (owner_ && font < 0) font = owner_->getListInfo()->font;
    int px = manager_ ? manager_->getFont(font).size : 12;
    s.cy = px + 12;
  }
  return s;
}

void CListLabelElementUI::doEvent(TEventUI& event) {
  // The shared list behaviour comes first; only what it leaves over reaches the base class.
  if (itemEvent(event)) return;
  if (event.type == EventType::MouseLeave) return setHot(false);
  CControlUI::doEvent(event);
}

void CListLabelElementUI::paintBkColor(Painter& painter) {
  paintItemBackground(painter, rcItem_, owner_ ? owner_->getListInfo() : nullptr, isEnabled(), selected_, hot_,
                      index_, *this);
  // Within a list the shared attributes decide the background and the item's own colour is not
  // painted; it is used only when there is no owner.
  if (!owner_) CControlUI::paintBkColor(painter);
}

void CListLabelElementUI::paintText(Painter& painter) { drawItemText(painter, rcItem_); }

void CListLabelElementUI::drawItemText(Painter& painter, const TRect& rc) {
  if (text_.empty()) return;
  // Without an owner the item draws like a plain label, with its own padding, colour and style. In
  // a list all three come from the shared attributes, and only a font index of 0 or more overrides
  // the list's font.
  if (owner_ == nullptr) {
    painter.drawText(rc.deflated(textPadding_), text_, currentTextColor(), font_, textStyle_);
    return;
  }
  const TListInfoUI& info = *owner_->getListInfo();
  ARGB c = itemTextColor(info, isEnabled(), selected_, hot_);
  painter.drawText(rc.deflated(info.textPadding), text_, c, font_ >= 0 ? font_ : info.font, info.textStyle);
}

// ---- CListContainerElementUI ----

std::string_view CListContainerElementUI::getClass() const { return "ListContainerElementUI"; }
void* CListContainerElementUI::getInterface(std::string_view name) {
  if (name == "ListItem") return static_cast<IListItemUI*>(this);
  if (name == "ListContainerElement") return this;
  return CVerticalLayoutUI::getInterface(name);
}

const AttributeTable<CListContainerElementUI>& CListContainerElementUI::attributeTable() {
  using C = CListContainerElementUI;
  static const AttributeTable<C> table{
      {"selected", boolAttr<C>([](C& c, bool b) { c.selected_ = b; }), nullptr},
  };
  return table;
}

AttrResult CListContainerElementUI::setAttribute(std::string_view name, std::string_view value) {
  return setFromTable<CListContainerElementUI, CVerticalLayoutUI>(*this, attributeTable(), name, value);
}
std::optional<std::string> CListContainerElementUI::getAttribute(std::string_view name) const {
  return getFromTable<CListContainerElementUI, CVerticalLayoutUI>(*this, attributeTable(), name);
}

void CListContainerElementUI::doEvent(TEventUI& event) {
  if (itemEvent(event)) return;
  // Moving onto one of its own controls is no leaving.
  if (event.type == EventType::MouseLeave) {
    // The leave event also comes when the pointer passes to a child control. The position decides:
    // still inside the item's rectangle, the highlight stays.
    if (!rcItem_.contains(event.ptMouse)) setHot(false);
    return;
  }
  // Handed to the list because this item is itself a vertical layout and would otherwise get the
  // wheel step, leaving the list unscrolled with the pointer over it.
  if (owner_ && event.type == EventType::ScrollWheel) {
    owner_->doEvent(event);
    return;
  }
  CVerticalLayoutUI::doEvent(event);
}

void CListContainerElementUI::paintBkColor(Painter& painter) {
  // Unlike the label element, the container paints its own background first and the list's state
  // colours over it, so a transparent state colour leaves its own visible.
  CControlUI::paintBkColor(painter);
  paintItemBackground(painter, rcItem_, owner_ ? owner_->getListInfo() : nullptr, isEnabled(), selected_, hot_,
                      index_, *this);
}

void CListContainerElementUI::drawItemText(Painter& painter, const TRect& rc) {
  // Text needs an owner here, since padding, colour, font and style all come from the list; the
  // element's own font index is not consulted.
  if (text_.empty() || owner_ == nullptr) return;
  const TListInfoUI& info = *owner_->getListInfo();
  painter.drawText(rc.deflated(info.textPadding), text_, itemTextColor(info, isEnabled(), selected_, hot_), info.font,
                   info.textStyle);
}

// ---- CListOwnerBase ----

template <class Base>
void CListOwnerBase<Base>::renumber(int from) {
  // An item's index is its position among all children. A child that is no list item gets no index
  // but still takes up a number.
  for (int i = std::max(0, from); i < this->getCount(); ++i)
    if (IListItemUI* item = itemOf(this->getItemAt(i))) item->setIndex(i);
}

template <class Base>
bool CListOwnerBase<Base>::add(CControlUI* control) {
  // A control that is no list item is added all the same, just without owner and index.
  IListItemUI* item = itemOf(control);
  if (item) {
    item->setOwner(this);
    // The count before the append is the position the item is about to take: with three children
    // it becomes 3.
    item->setIndex(this->getCount());
  }
  if (!Base::add(control)) return false;
  // An item that comes selected (selected="true") becomes the selection.
  if (item && item->isSelected()) {
    // Keeps to a single selection when several items arrive marked: the last one added wins. No
    // "itemselect" is sent for this, as it is initial state and not a choice.
    if (curSel_ >= 0 && curSel_ != item->getIndex())
      if (IListItemUI* old = itemOf(this->getItemAt(curSel_))) old->select(false);
    curSel_ = item->getIndex();
  }
  this->invalidate();
  return true;
}

template <class Base>
bool CListOwnerBase<Base>::addAt(CControlUI* control, int index) {
  if (!Base::addAt(control, index)) return false;
  if (IListItemUI* item = itemOf(control)) {
    item->setOwner(this);
    item->setIndex(index);
  }
  // Items behind the new one move up a place, and so does the selection: with item 2 selected, an
  // insert at 1 leaves the same item selected as 3.
  renumber(index + 1);
  if (curSel_ >= index) ++curSel_;
  return true;
}

template <class Base>
bool CListOwnerBase<Base>::remove(CControlUI* control, bool doNotDestroy) {
  int index = this->getItemIndex(control);
  if (index < 0) return false;
  // Takes the index route so that renumbering and the selection are dealt with in one place.
  return removeAt(index, doNotDestroy);
}

template <class Base>
bool CListOwnerBase<Base>::removeAt(int index, bool doNotDestroy) {
  if (!Base::removeAt(index, doNotDestroy)) return false;
  // Starts at `index`, because the next item has moved into the gap. The selection keeps pointing
  // at the same item: with 4 selected, removing 1 makes it 3. Removing the selected item itself
  // leaves none, and no notification is sent.
  renumber(index);
  if (index == curSel_)
    curSel_ = -1;
  else if (index < curSel_)
    --curSel_;
  this->invalidate();
  return true;
}

template <class Base>
void CListOwnerBase<Base>::removeAll() {
  // Cleared first, so that no index into the list is left while the items are being taken out.
  curSel_ = -1;
  Base::removeAll();
  this->invalidate();
}

template <class Base>
bool CListOwnerBase<Base>::selectItem(int index, bool takeFocus) {
  // Choosing the current item again succeeds without a second "itemselect". That includes -1 while
  // nothing is selected.
  if (index == curSel_) return true;
  int old = curSel_;
  // The old item is let go before the new one is examined. A negative index therefore serves to
  // clear the selection, and an index with no usable item or a disabled one also ends with none.
  // These cases return false and send nothing.
  if (curSel_ >= 0) {
    if (IListItemUI* item = itemOf(this->getItemAt(curSel_))) item->select(false);
    curSel_ = -1;
    this->invalidate();
  }
  if (index < 0) return false;
  CControlUI* c = this->getItemAt(index);
  IListItemUI* item = itemOf(c);
  if (item == nullptr) return false;
  // Set before select(): an item may report its selection back to us.
  curSel_ = index;
  if (!item->select(true)) {
    curSel_ = -1;
    return false;
  }
  this->invalidate();
  if (takeFocus) c->setFocus();
  // Sent last, when index, item flags and focus are settled, so a handler that asks the list sees
  // the new state. The previous index goes along, -1 when there was none.
  if (CPaintManagerUI* m = this->getManager()) m->sendNotify(this, "itemselect", static_cast<std::uintptr_t>(index), old);
  return true;
}

template <class Base>
std::string CListOwnerBase<Base>::itemSearchText(int index) {
  CControlUI* item = this->getItemAt(index);
  return item != nullptr ? item->getText() : std::string();
}

namespace {

// Compares byte by byte. The casts are needed because std::tolower() is undefined for negative
// values, which bytes of non-ASCII text can be where char is signed. An empty prefix matches any
// text.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

}  // namespace

template <class Base>
bool CListOwnerBase<Base>::navigateByKey(std::uint32_t vk, int columns) {
  const int count = this->getCount();
  if (count == 0) return false;
  columns = std::max(1, columns);
  const int from = curSel_;
  int to = -1;
  // A page: the rows the inner rectangle shows, by the first item's height.
  auto pageItems = [&] {
    CControlUI* first = this->getItemAt(0);
    const int rowHeight = first != nullptr ? std::max(1, first->getPos().height()) : 1;
    // Counts whole rows and at least one, times the columns: 100 pixels inside and items 24 high
    // make 4 rows, or 12 items with 3 columns. Both maxima guard the edge cases, a height of 0
    // before the first layout and a view lower than one row.
    return std::max(1, this->innerRect().height() / rowHeight) * columns;
  };
  switch (vk) {
    case VK_LEFT: to = from < 0 ? 0 : std::max(0, from - 1); break;
    case VK_RIGHT: to = from < 0 ? 0 : std::min(count - 1, from + 1); break;
    // Without a selection every movement key except End starts at item 0. Up and down stay put
    // when the target row has no item there, so the column is kept: with 10 items in 4 columns,
    // down from 7 would be 11 and does not move. Paging is clamped to the first or last item
    // instead.
    case VK_UP: to = from < 0 ? 0 : (from - columns >= 0 ? from - columns : from); break;
    case VK_DOWN: to = from < 0 ? 0 : (from + columns < count ? from + columns : from); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = count - 1; break;
    case VK_PRIOR: to = from < 0 ? 0 : std::max(0, from - pageItems()); break;
    case VK_NEXT: to = from < 0 ? 0 : std::min(count - 1, from + pageItems()); break;
    default: {
      const bool letter = vk >= 'A' && vk <= 'Z';
      const bool digit = vk >= '0' && vk <= '9';
      if (!letter && !digit) return false;
      const auto now = std::chrono::steady_clock::now();
      // Letters typed within a second of each other form one prefix; after a longer pause the next
      // one starts a new search.
      if (now - lastTyped_ > std::chrono::milliseconds(1000)) typed_.clear();
      lastTyped_ = now;
      typed_ += static_cast<char>(vk);
      // The current item keeps the selection while it still matches what
      // has been typed; otherwise the next match after it, wrapping round.
      const int start = typed_.size() > 1 && from >= 0 ? from : from + 1;
      for (int step = 0; step < count; ++step) {
        // All items are tried once, the current one last when the search starts behind it. The
        // modulo also brings a start just past the end back to 0.
        const int i = (start + step + count) % count;
        if (startsWithNoCase(itemSearchText(i), typed_)) {
          to = i;
          break;
        }
      }
      // No match still uses up the key, and the letter stays in the prefix until the pause.
      if (to < 0) return true;
      break;
    }
  }
  if (to != from) selectItem(to, false);
  // Done even when the selection did not move, to bring back a current item that had been scrolled
  // out of view.
  this->scrollIntoView(this->getItemAt(to));
  return true;
}

template <class Base>
CListLabelElementUI* CListOwnerBase<Base>::addTextItem(std::string text) {
  auto* item = new CListLabelElementUI();
  item->setText(std::move(text));
  // A refused item belongs to no list, so it is deleted here and the caller gets null.
  if (!add(item)) {
    delete item;
    return nullptr;
  }
  return item;
}

// As with the item template, a list on another base class must be instantiated here to link.
template class CListOwnerBase<CVerticalLayoutUI>;
template class CListOwnerBase<CContainerUI>;
template class CListOwnerBase<CTileLayoutUI>;

// ---- CListUI ----

std::string_view CListUI::getClass() const { return "ListUI"; }
void* CListUI::getInterface(std::string_view name) {
  if (name == "List") return this;
  if (name == "IListOwner") return static_cast<IListOwnerUI*>(this);
  return CVerticalLayoutUI::getInterface(name);
}

const AttributeTable<CListUI>& CListUI::attributeTable() {
  static const AttributeTable<CListUI> table{};
  return table;
}

AttrResult CListUI::setAttribute(std::string_view name, std::string_view value) {
  AttrResult r = setListInfoAttribute(listInfo_, name, value);
  // Item attributes come first; only an unknown name goes on to the table and the base class. A
  // wrong value is returned as it is, so its message is not lost.
  if (r.kind != AttrResult::Unknown) {
    invalidate();
    return r;
  }
  return setFromTable<CListUI, CVerticalLayoutUI>(*this, attributeTable(), name, value);
}
std::optional<std::string> CListUI::getAttribute(std::string_view name) const {
  return getFromTable<CListUI, CVerticalLayoutUI>(*this, attributeTable(), name);
}

void CListUI::doEvent(TEventUI& event) {
  // One column, so left and right act like up and down. Keys that are not used up, and all keys
  // while disabled, go to the layout.
  if (event.type == EventType::KeyDown && isEnabled() && navigateByKey(static_cast<std::uint32_t>(event.wParam), 1))
    return;
  CVerticalLayoutUI::doEvent(event);
}

unsigned CListUI::getControlFlags() const { return isKeyboardEnabled() ? UIFLAG_TABSTOP : 0; }

// ---- CComboUI ----

namespace {

// The drop-down list of a Combo: one column in a popup window, scrolling
// inside the height it is given. A click or Enter chooses the item under
// it, Escape (or a click elsewhere) closes it without a choice.
class DropDownList : public QListWidget {
 public:
  explicit DropDownList(QWidget* parent) : QListWidget(parent) {
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setObjectName(QStringLiteral("ComboDropDown"));
    // The list deletes itself once closed, whatever closed it. The combo therefore holds it
    // through a QPointer, which turns null by itself.
    setAttribute(Qt::WA_DeleteOnClose);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    // Moves without a pressed button are reported only with tracking on; the hover colours follow
    // the pointer that way.
    setMouseTracking(true);
  }
  std::function<void(int)> choose;  // the row chosen

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Escape) {
      close();
      return;
    }
    // With no current row there is nothing to choose, and Enter goes to the base class like any
    // other key.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentRow() >= 0) {
      pick(currentRow());
      return;
    }
    QListWidget::keyPressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QListWidgetItem* item = itemAt(e->position().toPoint());
    // Only a left release over an enabled row chooses. On a disabled row or empty space the list
    // stays open.
    if (e->button() == Qt::LeftButton && item != nullptr && (item->flags() & Qt::ItemIsEnabled)) {
      pick(row(item));
      return;
    }
    QListWidget::mouseReleaseEvent(e);
  }

 private:
  void pick(int rowIndex) {
    // The call runs on a copy, because the choice can lead to code that replaces or destroys the
    // combo's Drop, and ~Drop clears `choose`, which would destroy the function while it runs.
    // Closing first means the popup is gone before any handler of the selection acts.
    auto chosen = choose;
    close();
    if (chosen) chosen(rowIndex);
  }
};

}  // namespace

// Ties the popup to the combo's lifetime. The callback holds a plain pointer to the combo, so it
// is cut before the combo can go. The widget is hidden at once but deleted later, since this may
// run inside one of its own event handlers. The downcast holds because showDropDown() stores
// nothing but a DropDownList.
struct CComboUI::Drop {
  QPointer<QListWidget> list;
  ~Drop() {
    if (!list) return;
    static_cast<DropDownList*>(list.data())->choose = nullptr;
    list->hide();
    list->deleteLater();
  }
};

CComboUI::CComboUI() {
  textStyle_ = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
  // The 20 pixels on the right keep the text clear of the chevron, which paintStatusImage() draws
  // between 15 and 7 pixels from the edge.
  textPadding_ = TRect{6, 0, 20, 0};
}

// Defined here, where Drop is a complete type. The popup is cut off first, while the combo's other
// members still exist.
CComboUI::~CComboUI() { drop_.reset(); }

std::string_view CComboUI::getClass() const { return "ComboUI"; }
unsigned CComboUI::getControlFlags() const { return UIFLAG_SETCURSOR | (isKeyboardEnabled() ? UIFLAG_TABSTOP : 0); }
void* CComboUI::getInterface(std::string_view name) {
  if (name == "Combo") return this;
  if (name == "IListOwner") return static_cast<IListOwnerUI*>(this);
  return CContainerUI::getInterface(name);
}

const AttributeTable<CComboUI>& CComboUI::attributeTable() {
  using C = CComboUI;
  static const AttributeTable<C> table{
      {"dropboxsize", sizeAttr<C>([](C& c, TSize s) { c.dropBoxSize_ = s; }), nullptr},
  };
  return table;
}

AttrResult CComboUI::setAttribute(std::string_view name, std::string_view value) {
  AttrResult r = setListInfoAttribute(listInfo_, name, value);
  if (r.kind != AttrResult::Unknown) {
    invalidate();
    return r;
  }
  return setFromTable<CComboUI, CContainerUI>(*this, attributeTable(), name, value);
}
std::optional<std::string> CComboUI::getAttribute(std::string_view name) const {
  return getFromTable<CComboUI, CContainerUI>(*this, attributeTable(), name);
}

void CComboUI::setPos(TRect rc) {
  // The items live in the drop-down list, not in the control's rectangle.
  CControlUI::setPos(rc);
}

// Skips the container's painting, because the items have no place in the window and must not be
// drawn there.
void CComboUI::doPaint(Painter& painter, const TRect& paintRect) { CControlUI::doPaint(painter, paintRect); }

// Likewise skips the container's search through its children: a hit is the combo itself and not
// one of its items.
CControlUI* CComboUI::findControlAt(TPoint pt) { return CControlUI::findControlAt(pt); }

// A combo's text is that of its current item, read afresh at each call, and empty when there is
// none.
std::string CComboUI::getText() const {
  CControlUI* c = getItemAt(curSel_);
  return c ? c->getText() : std::string();
}

// The focus request is ignored: the items are not on screen and must not take the keyboard. The
// text change is reported whatever the result, since a failed choice can also have cleared the old
// one.
bool CComboUI::selectItem(int index, bool) {
  const bool ok = CListOwnerBase::selectItem(index, false);
  // The drop list shows the choice as its text.
  accessible::textChanged(this);
  return ok;
}

void CComboUI::doEvent(TEventUI& event) {
  switch (event.type) {
    case EventType::SetCursor:
      if (manager_) manager_->setCursor(CursorKind::Hand);
      return;
    case EventType::MouseEnter:
      if (isEnabled()) setHot(true);
      return;
    case EventType::MouseLeave:
      setHot(false);
      return;
    case EventType::ButtonDown:
    // The second press of a quick pair arrives as a double click, so it has to count as a press
    // for its release to open the list.
    case EventType::DblClick:
      if (isEnabled()) setPushed(true);
      return;
    case EventType::ButtonUp: {
      // Read before it is cleared. The list opens only if the press began on the combo and the
      // release is still over it, so dragging off cancels.
      bool wasPushed = pushed_;
      setPushed(false);
      if (wasPushed && rcItem_.contains(event.ptMouse)) activate();
      return;
    }
    case EventType::KeyDown:
      if (!isEnabled()) return;
      // 0x26 is the up arrow and 0x28 the down arrow. They step through the items without opening
      // the list; at either end, the key goes to the base class like any other.
      if (event.wParam == 0x26 && curSel_ > 0) selectItem(curSel_ - 1);
      else if (event.wParam == 0x28 && curSel_ + 1 < getCount()) selectItem(curSel_ + 1);
      else CControlUI::doEvent(event);
      return;
    case EventType::ScrollWheel:
      if (!isEnabled()) return;
      // A positive step, wheel up, goes to the previous item. Unlike the keys, a step at either
      // end is used up without effect.
      if (event.lParam > 0 && curSel_ > 0)
        selectItem(curSel_ - 1);
      else if (event.lParam < 0 && curSel_ + 1 < getCount())
        selectItem(curSel_ + 1);
      return;
    default:
      break;
  }
  CControlUI::doEvent(event);
}

bool CComboUI::activate() {
  // The base class can refuse, and then no list opens.
  if (!CControlUI::activate()) return false;
  showDropDown();
  return true;
}

namespace {

// Splits 0xAARRGGBB and moves alpha to the end, on a scale of 0 to 255: 0xFF1C1C1C becomes
// rgba(28,28,28,255).
QString cssColor(ARGB c) {
  return QStringLiteral("rgba(%1,%2,%3,%4)")
      .arg((c >> 16) & 0xFF)
      .arg((c >> 8) & 0xFF)
      .arg(c & 0xFF)
      .arg(c >> 24);
}

// The drop-down draws its items with the combo's item attributes: normal,
// hot (the item under the pointer), selected and disabled colours. The
// list's own background is the item background, white when that is clear.
QString dropDownStyle(const TListInfoUI& info) {
  const ARGB bk = info.bkColor != 0 ? info.bkColor : 0xFFFFFFFF;
  const TRect& pad = info.textPadding;
  // Each arg() call fills the lowest-numbered markers still open, so the calls must follow the
  // numbering. Padding is in style sheet order, top, right, bottom, left: a text padding of 0
  // gives 3, 8, 3 and 10 pixels. The hover rule stands after the selected one and so wins on a row
  // that is both.
  return QStringLiteral(
             "QListWidget { background: %1; color: %2; border: 1px solid #3A404A; outline: 0; }"
             " QListWidget::item { padding: %3px %4px %5px %6px; background: transparent; color: %2; }"
             " QListWidget::item:selected { background: %7; color: %8; }"
             " QListWidget::item:hover { background: %9; color: %10; }"
             " QListWidget::item:disabled { background: %11; color: %12; }")
      .arg(cssColor(bk), cssColor(info.textColor))
      .arg(3 + pad.top)
      .arg(8 + pad.right)
      .arg(3 + pad.bottom)
      .arg(10 + pad.left)
      .arg(cssColor(info.selectedBkColor), cssColor(info.selectedTextColor), cssColor(info.hotBkColor),
           cssColor(info.hotTextColor), cssColor(info.disabledBkColor), cssColor(info.disabledTextColor));
}

}  // namespace

namespace {

// Expects the style sheet, font and rows to be set already, because the size is measured from
// them.
void placeDropDown(QListWidget& list, QWidget* host, const TRect& field, TSize dropBox) {
  // The layout's height (all rows when they take less), the field's width
  // unless the layout names one; below the field, or above it when the
  // screen has no room below.
  list.ensurePolished();
  const int frame = 2 * list.frameWidth();
  const int rows = list.count();
  const int rowHeight = rows > 0 ? list.sizeHintForRow(0) : 0;
  int height = rows * rowHeight + frame;
  // A limit applies only when the rows need more, and never goes below one row: 10 rows of 20 with
  // a frame of 2 need 202, a limit of 150 gives 150, and a limit of 10 gives 22.
  if (dropBox.cy > 0 && height > dropBox.cy) height = std::max(dropBox.cy, rowHeight + frame);
  const int width = dropBox.cx > 0 ? dropBox.cx : field.width();
  list.setFixedSize(width, height);
  const QPoint below = host->mapToGlobal(QPoint(field.left, field.bottom));
  const QPoint above = host->mapToGlobal(QPoint(field.left, field.top - height));
  QPoint at = below;
  if (QScreen* screen = host->screen()) {
    const QRect area = screen->availableGeometry();
    // QRect::bottom() is the last row inside, hence the + 1. On a screen ending at 1080, a field
    // bottom at 900 and a height of 202 reach 1102, so the list goes above, but only if it fits
    // there whole; otherwise it stays below.
    if (below.y() + height > area.bottom() + 1 && above.y() >= area.top()) at = above;
  }
  list.move(at);
}

}  // namespace

void CComboUI::showDropDown() {
  if (manager_ == nullptr || manager_->host() == nullptr || !manager_->host()->isVisible()) return;
  // A list still open from before is disconnected and hidden before the new one is made, so at
  // most one can report to the combo.
  drop_.reset();
  drop_ = std::make_unique<Drop>();
  auto* list = new DropDownList(manager_->host());
  drop_->list = list;
  list->setStyleSheet(dropDownStyle(listInfo_));
  list->setFont(qtFont(manager_->getFont(listInfo_.font >= 0 ? listInfo_.font : font_)));
  // Hidden items get no row, so rows and indices drift apart: with item 1 of four hidden, rows 0,
  // 1, 2 stand for items 0, 2, 3. The callback translates back through this table.
  std::vector<int> indexOfRow;
  for (int i = 0; i < getCount(); ++i) {
    CControlUI* c = getItemAt(i);
    if (!c->isVisible()) continue;
    auto* item = new QListWidgetItem(toQString(c->getText()), list);
    // Without these flags the row cannot be selected, and the popup's release handler ignores
    // clicks on it.
    if (!c->isEnabled()) item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    // Marks the current choice without reporting it, since `choose` is called only from pick().
    if (i == curSel_) list->setCurrentItem(item);
    indexOfRow.push_back(i);
  }
  list->choose = [this, indexOfRow](int row) {
    if (row >= 0 && row < static_cast<int>(indexOfRow.size())) selectItem(indexOfRow[static_cast<std::size_t>(row)]);
  };
  placeDropDown(*list, manager_->host(), rcItem_, dropBoxSize_);
  // After placing, because centring the row depends on the final height.
  if (list->currentItem() != nullptr) list->scrollToItem(list->currentItem(), QAbstractItemView::PositionAtCenter);
  list->show();
  // Gives the popup the keyboard, so that arrows, Enter and Escape work without a click into it.
  list->setFocus(Qt::PopupFocusReason);
}

void CComboUI::paintStatusImage(Painter& painter) {
  CControlUI::paintStatusImage(painter);
  // With the right edge at 200 the chevron's tip is at 189 and its arms reach from 185 to 193,
  // while the default padding ends the text at 180. The greyer colour marks a disabled combo.
  if (normalImage_.empty()) {
    // No skin picture: a plain chevron tells it is a drop list.
    int cx = rcItem_.right - 11;
    int cy = rcItem_.top + rcItem_.height() / 2;
    ARGB c = isEnabled() ? 0xFFB8C0CC : 0xFF5A606A;
    painter.drawLine({cx - 4, cy - 2}, {cx, cy + 2}, 2, c);
    painter.drawLine({cx, cy + 2}, {cx + 4, cy - 2}, 2, c);
  }
}

void CComboUI::paintText(Painter& painter) {
  // Uses the combo's own padding, font and style for the closed field; the shared item attributes
  // dress the rows of the popup.
  std::string t = getText();
  if (t.empty()) return;
  painter.drawText(rcItem_.deflated(textPadding_), t, currentTextColor(), font_, textStyle_);
}

}  // namespace tk
