#pragma once
// Containers and layouts. Sizes follow the layout language's rules: a child
// with a fixed width/height gets it, the others share what is left equally
// (within their minimum and maximum); `padding` is a child's outer margin,
// `inset` the container's inner margin, `childpadding` the gap between
// neighbours. Float children are placed by `pos` relative to the container.

#include <memory>
#include <vector>

#include "toolkit/control.h"

namespace tk {

class CContainerUI : public CControlUI {
 public:
  CContainerUI();
  ~CContainerUI() override;

  std::string_view getClass() const override;
  void* getInterface(std::string_view name) override;
  AttrResult setAttribute(std::string_view name, std::string_view value) override;
  std::optional<std::string> getAttribute(std::string_view name) const override;

  // Children. The container owns its children and destroys removed ones
  // unless `doNotDestroy` is set.
  CControlUI* getItemAt(int index) const;
  int getItemIndex(CControlUI* control) const;
  int getCount() const { return static_cast<int>(items_.size()); }
  virtual bool add(CControlUI* control);
  virtual bool addAt(CControlUI* control, int index);
  virtual bool remove(CControlUI* control, bool doNotDestroy = false);
  virtual bool removeAt(int index, bool doNotDestroy = false);
  virtual void removeAll();

  const TRect& getInset() const { return inset_; }
  void setInset(TRect rc);
  int getChildPadding() const { return childPadding_; }
  void setChildPadding(int padding);
  bool isMouseChildEnabled() const { return mouseChild_; }
  void setMouseChildEnabled(bool on = true) { mouseChild_ = on; }

  // Vertical scrolling (vscrollbar="true"): the content scrolls within the
  // inner rectangle; the range is the content height beyond the view.
  void enableScrollBar(bool vertical = true);
  bool hasVerticalScrollBar() const { return vscroll_; }
  TSize getScrollPos() const { return scrollPos_; }
  TSize getScrollRange() const { return scrollRange_; }
  virtual void setScrollPos(TSize pos);
  // Scrolls the least that shows the whole of `child` (a child of this
  // container) inside the inner rectangle.
  void scrollIntoView(const CControlUI* child);
  void lineUp();
  void lineDown();
  int getScrollLineSize() const { return scrollLine_; }
  // What one wheel notch scrolls: a row (the first shown child with the
  // gap after it), at least the line size.
  int wheelStep() const;

  void setManager(CPaintManagerUI* manager, CControlUI* parent) override;
  CControlUI* findSubControl(std::string_view name) override;
  CControlUI* findControlAt(TPoint pt) override;
  void setVisible(bool visible = true) override;
  void setInternVisible(bool visible = true) override;
  void setEnabled(bool enabled = true) override;
  void setPos(TRect rc) override;
  void doPaint(Painter& painter, const TRect& paintRect) override;
  void doEvent(TEventUI& event) override;

 protected:
  static const AttributeTable<CContainerUI>& attributeTable();
  // The rectangle children are laid out in: the control's rectangle less
  // the inset and the scroll bar.
  TRect innerRect() const;
  // Places float children relative to the container.
  void placeFloatChild(CControlUI* child);
  // After laying out content of `contentHeight`, updates the scroll range.
  void updateScrollRange(int contentHeight);
  // Places the children one after the other along the vertical or the
  // horizontal axis: fixed sizes first, the flexible children share what is
  // left (the last one takes the remainder), each within its limits; along
  // the other axis a child fills the inner rectangle unless its size is
  // fixed. The vertical scroll position moves the children up. Returns the
  // length the children take along the axis.
  int layOutAlong(bool vertical);

  std::vector<CControlUI*> items_;
  TRect inset_;
  int childPadding_ = 0;
  bool mouseChild_ = true;
  bool vscroll_ = false;
  TSize scrollPos_;
  TSize scrollRange_;
  int scrollLine_ = 8;
};

class CVerticalLayoutUI : public CContainerUI {
 public:
  std::string_view getClass() const override;
  void* getInterface(std::string_view name) override;
  void setPos(TRect rc) override;
};

class CHorizontalLayoutUI : public CContainerUI {
 public:
  std::string_view getClass() const override;
  void* getInterface(std::string_view name) override;
  void setPos(TRect rc) override;
};

// Children in rows of `columns` cells (or as many cells of `itemsize` as fit
// the width); each row is as high as its highest child (or itemsize's
// height). Usually scrolls vertically.
class CTileLayoutUI : public CContainerUI {
 public:
  std::string_view getClass() const override;
  void* getInterface(std::string_view name) override;
  AttrResult setAttribute(std::string_view name, std::string_view value) override;
  std::optional<std::string> getAttribute(std::string_view name) const override;
  void setPos(TRect rc) override;

  int getColumns() const { return columns_; }
  void setColumns(int columns);
  TSize getItemSize() const { return itemSize_; }
  void setItemSize(TSize size);

 protected:
  static const AttributeTable<CTileLayoutUI>& attributeTable();
  int columns_ = 1;
  TSize itemSize_;
};

// Shows one child at a time, filling the inner rectangle.
class CTabLayoutUI : public CContainerUI {
 public:
  std::string_view getClass() const override;
  void* getInterface(std::string_view name) override;
  AttrResult setAttribute(std::string_view name, std::string_view value) override;
  std::optional<std::string> getAttribute(std::string_view name) const override;
  bool add(CControlUI* control) override;
  bool addAt(CControlUI* control, int index) override;
  bool remove(CControlUI* control, bool doNotDestroy = false) override;
  void removeAll() override;
  void setPos(TRect rc) override;

  int getCurSel() const { return curSel_; }
  // False for an index outside the pages; selecting shows that page only.
  bool selectItem(int index);
  bool selectItem(CControlUI* page);

 protected:
  static const AttributeTable<CTabLayoutUI>& attributeTable();
  int curSel_ = -1;
};

}  // namespace tk
