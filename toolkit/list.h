#pragma once
// Lists: the list-owner and list-item interfaces, the item drawing
// attributes a list hands to its items, the option list (List), its text
// items (ListLabelElement), the container item (ListContainerElement, the
// element of item layouts), and the drop list (Combo).
//
// An item is told its owner and index when added. A click on an item asks
// its owner to select it; the owner sends "itemselect" (wParam the new
// index, lParam the previous one). A double click on a container item sends
// "itemactivate" with the item as sender.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/containers.h"
#include "toolkit/controls.h"

namespace tk {

struct TListInfoUI {
  int font = -1;
  unsigned textStyle = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
  TRect textPadding;
  ARGB textColor = 0xFF000000;
  ARGB bkColor = 0;
  std::string bkImage;
  bool alternateBk = false;
  ARGB selectedTextColor = 0xFF000000;
  ARGB selectedBkColor = 0xFFC1E3FF;
  std::string selectedImage;
  ARGB hotTextColor = 0xFF000000;
  ARGB hotBkColor = 0xFFE9F5FF;
  std::string hotImage;
  ARGB disabledTextColor = 0xFFCCCCCC;
  ARGB disabledBkColor = 0xFFFFFFFF;
  std::string disabledImage;
  ARGB lineColor = 0;
};

// The "item..." attributes shared by every list kind (itemfont, itemalign,
// itemendellipsis, itemtextpadding, itemtextcolor, itembkcolor, itembkimage,
// itemaltbk, itemselected*, itemhot*, itemdisabled*, itemlinecolor).
// Unknown for any other name. "itemalign" looks for "left", "center" and
// "right" in that order, the last found winning; vertical centring stays.
AttrResult setListInfoAttribute(TListInfoUI& info, std::string_view name, std::string_view value);

class IListOwnerUI {
 public:
  virtual ~IListOwnerUI() = default;
  virtual TListInfoUI* getListInfo() = 0;
  virtual int getCurSel() const = 0;
  virtual bool selectItem(int index, bool takeFocus = false) = 0;
  virtual void doEvent(TEventUI& event) = 0;
};

class IListItemUI {
 public:
  virtual ~IListItemUI() = default;
  virtual int getIndex() const = 0;
  virtual void setIndex(int index) = 0;
  virtual IListOwnerUI* getOwner() = 0;
  // The owner is found through its "IListOwner" interface.
  virtual void setOwner(CControlUI* owner) = 0;
  virtual bool isSelected() const = 0;
  // Returns false when the item refuses (disabled).
  virtual bool select(bool select = true) = 0;
  virtual void drawItemText(Painter& painter, const TRect& rc) = 0;
};

// What every list item does, over the control `Base` it is: it knows its
// owner and index, a press asks the owner to select it (with the focus), a
// double click sends "itemactivate", and a disabled item refuses selection.
template <class Base>
class CListItemBase : public Base, public IListItemUI {
 public:
  bool isInteractive() const override { return true; }
  int getIndex() const override { return index_; }
  void setIndex(int index) override { index_ = index; }
  IListOwnerUI* getOwner() override { return owner_; }
  void setOwner(CControlUI* owner) override;
  bool isSelected() const override { return selected_; }
  bool select(bool select = true) override;

 protected:
  // The item's share of input; false for events it leaves to the control.
  bool itemEvent(TEventUI& event);
  int index_ = -1;
  IListOwnerUI* owner_ = nullptr;
  bool selected_ = false;
};

extern template class CListItemBase<CControlUI>;
extern template class CListItemBase<CVerticalLayoutUI>;

// A text item: drawn with the owner's item colours and images.
class CListLabelElementUI : public CListItemBase<CControlUI> {
 public:
  CListLabelElementUI();
  std::string_view getClass() const override;
  void* getInterface(std::string_view name) override;
  AttrResult setAttribute(std::string_view name, std::string_view value) override;
  std::optional<std::string> getAttribute(std::string_view name) const override;
  void doEvent(TEventUI& event) override;
  TSize estimateSize(TSize available) override;
  void paintBkColor(Painter& painter) override;
  void paintText(Painter& painter) override;
  void drawItemText(Painter& painter, const TRect& rc) override;

 protected:
  static const AttributeTable<CListLabelElementUI>& attributeTable();
};

// A list item that holds other controls, laid out like a vertical layout.
class CListContainerElementUI : public CListItemBase<CVerticalLayoutUI> {
 public:
  std::string_view getClass() const override;
  void* getInterface(std::string_view name) override;
  AttrResult setAttribute(std::string_view name, std::string_view value) override;
  std::optional<std::string> getAttribute(std::string_view name) const override;
  void doEvent(TEventUI& event) override;
  void paintBkColor(Painter& painter) override;
  void drawItemText(Painter& painter, const TRect& rc) override;

 protected:
  static const AttributeTable<CListContainerElementUI>& attributeTable();
};

// What every list kind does as the owner of its items, over the container
// `Base` that holds them: an added item is told its owner and index, later
// items are renumbered on insert and remove, the current selection follows
// them, and selecting sends "itemselect" (wParam the new index, lParam the
// previous one). Selecting -1, a missing index or an item that refuses
// clears the selection and sends nothing; selecting the current index is a
// success that sends nothing.
template <class Base>
class CListOwnerBase : public Base, public IListOwnerUI {
 public:
  bool add(CControlUI* control) override;
  bool addAt(CControlUI* control, int index) override;
  bool remove(CControlUI* control, bool doNotDestroy = false) override;
  bool removeAt(int index, bool doNotDestroy = false) override;
  void removeAll() override;
  void doEvent(TEventUI& event) override { Base::doEvent(event); }

  TListInfoUI* getListInfo() override { return &listInfo_; }
  int getCurSel() const override { return curSel_; }
  bool selectItem(int index, bool takeFocus = false) override;
  // Adds a text item at the end; nullptr when the add fails.
  CListLabelElementUI* addTextItem(std::string text);

 protected:
  // The keyboard's way through the items: the arrows (Left and Right, and
  // Up and Down by `columns` in a tile list), Home, End, Page Up and Page
  // Down, and letters or digits typed in quick succession, which go to the
  // next item whose text starts with them. The item reached is selected and
  // scrolled into view; the focus stays where it is. False for other keys.
  bool navigateByKey(std::uint32_t vk, int columns);
  // The text type-ahead compares: the item's own text.
  virtual std::string itemSearchText(int index);
  void renumber(int from);
  TListInfoUI listInfo_;
  int curSel_ = -1;
  std::string typed_;
  std::chrono::steady_clock::time_point lastTyped_{};
};

extern template class CListOwnerBase<CVerticalLayoutUI>;
extern template class CListOwnerBase<CContainerUI>;
extern template class CListOwnerBase<CTileLayoutUI>;

// Option list: items stacked vertically (scrolls when vscrollbar="true"),
// one selected at a time.
class CListUI : public CListOwnerBase<CVerticalLayoutUI> {
 public:
  std::string_view getClass() const override;
  void* getInterface(std::string_view name) override;
  AttrResult setAttribute(std::string_view name, std::string_view value) override;
  std::optional<std::string> getAttribute(std::string_view name) const override;
  void doEvent(TEventUI& event) override;
  // A tab stop while keyboard-enabled.
  unsigned getControlFlags() const override;

 protected:
  static const AttributeTable<CListUI>& attributeTable();
};

// Drop list: shows the selected item's text; a click opens the list of its
// ListLabelElement children below it. Selecting sends "itemselect".
class CComboUI : public CListOwnerBase<CContainerUI> {
 public:
  CComboUI();
  ~CComboUI() override;
  std::string_view getClass() const override;
  void* getInterface(std::string_view name) override;
  AttrResult setAttribute(std::string_view name, std::string_view value) override;
  std::optional<std::string> getAttribute(std::string_view name) const override;
  void setPos(TRect rc) override;
  void doPaint(Painter& painter, const TRect& paintRect) override;
  CControlUI* findControlAt(TPoint pt) override;
  // Takes cursor queries (the hand) and, while keyboard-enabled, the Tab key.
  unsigned getControlFlags() const override;
  void doEvent(TEventUI& event) override;
  void paintStatusImage(Painter& painter) override;
  void paintText(Painter& painter) override;
  bool activate() override;
  bool isInteractive() const override { return true; }

  std::string getText() const override;
  // The items live in the drop-down: selecting never moves the focus.
  bool selectItem(int index, bool takeFocus = false) override;
  TSize getDropBoxSize() const { return dropBoxSize_; }
  // Opens the drop-down list (no effect in a window that is not shown):
  // one column as high as the layout's dropboxsize (scrolling inside it),
  // below the field or, without room there, above it.
  void showDropDown();

 protected:
  static const AttributeTable<CComboUI>& attributeTable();
  TSize dropBoxSize_{0, 150};
  bool hotState_ = false;
  struct Drop;
  std::unique_ptr<Drop> drop_;
};

}  // namespace tk
