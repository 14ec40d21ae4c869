#pragma once
// The simple control kinds: Label (one line of text), Text (wrapped text),
// Button, Option (check box, or a grouped option when `group` is set) and
// Progress.

#include "toolkit/control.h"

namespace tk {

class CLabelUI : public CControlUI {
 public:
  std::string_view getClass() const override;
  void* getInterface(std::string_view name) override;
};

// Text wraps by default and may hold line breaks.
class CTextUI : public CLabelUI {
 public:
  CTextUI();
  std::string_view getClass() const override;
  void* getInterface(std::string_view name) override;
};

// Sends "click" when the left button is released over it after a press on
// it, and "rclick" when the right button is released over it.
class CButtonUI : public CLabelUI {
 public:
  CButtonUI();
  std::string_view getClass() const override;
  void* getInterface(std::string_view name) override;
  AttrResult setAttribute(std::string_view name, std::string_view value) override;
  std::optional<std::string> getAttribute(std::string_view name) const override;
  unsigned getControlFlags() const override;
  void doEvent(TEventUI& event) override;
  bool activate() override;
  void paintBkColor(Painter& painter) override;
  void paintStatusImage(Painter& painter) override;
  void paintText(Painter& painter) override;
  bool isInteractive() const override { return true; }

  ARGB getHotTextColor() const { return hotTextColor_; }
  void setHotTextColor(ARGB c);
  ARGB getPushedTextColor() const { return pushedTextColor_; }
  void setPushedTextColor(ARGB c);
  ARGB getHotBkColor() const { return hotBkColor_; }
  void setHotBkColor(ARGB c);
  ARGB getPushedBkColor() const { return pushedBkColor_; }
  void setPushedBkColor(ARGB c);
  const std::string& getForeImage() const { return foreImage_; }
  void setForeImage(std::string image);
  const std::string& getHotForeImage() const { return hotForeImage_; }
  void setHotForeImage(std::string image);

 protected:
  static const AttributeTable<CButtonUI>& attributeTable();
  ARGB hotTextColor_ = 0;
  ARGB pushedTextColor_ = 0;
  ARGB focusedTextColor_ = 0;
  ARGB hotBkColor_ = 0;
  ARGB pushedBkColor_ = 0;
  std::string foreImage_;
  std::string hotForeImage_;
};

// A check box toggles on click; options of one `group` within a window
// select one another away. Changing the selection sends "selectchanged"
// before the "click".
class COptionUI : public CButtonUI {
 public:
  ~COptionUI() override;
  std::string_view getClass() const override;
  void* getInterface(std::string_view name) override;
  AttrResult setAttribute(std::string_view name, std::string_view value) override;
  std::optional<std::string> getAttribute(std::string_view name) const override;
  void setManager(CPaintManagerUI* manager, CControlUI* parent) override;
  bool activate() override;
  void paintBkColor(Painter& painter) override;
  void paintStatusImage(Painter& painter) override;
  void paintText(Painter& painter) override;

  const std::string& getGroup() const { return group_; }
  void setGroup(std::string group);
  bool isSelected() const { return selected_; }
  // Program-set selection; `notify` sends "selectchanged" when it changes.
  void selected(bool selected, bool notify = true);
  const std::string& getSelectedImage() const { return selectedImage_; }
  void setSelectedImage(std::string image);
  const std::string& getSelectedHotImage() const { return selectedHotImage_; }
  void setSelectedHotImage(std::string image);
  ARGB getSelectedTextColor() const { return selectedTextColor_; }
  void setSelectedTextColor(ARGB c);
  ARGB getSelectedBkColor() const { return selectedBkColor_; }
  void setSelectedBkColor(ARGB c);

 protected:
  static const AttributeTable<COptionUI>& attributeTable();
  std::string group_;
  bool selected_ = false;
  std::string selectedImage_;
  std::string selectedHotImage_;
  std::string selectedForeImage_;
  ARGB selectedTextColor_ = 0;
  ARGB selectedBkColor_ = 0;
};

using CCheckBoxUI = COptionUI;

// A bar from `min` to `max` showing `value`: the background is the control's
// background, the filled part the `foreimage` (or `forecolor`) drawn over
// the share of the rectangle the value covers, in the status-image step.
class CProgressUI : public CLabelUI {
 public:
  std::string_view getClass() const override;
  void* getInterface(std::string_view name) override;
  AttrResult setAttribute(std::string_view name, std::string_view value) override;
  std::optional<std::string> getAttribute(std::string_view name) const override;
  void paintStatusImage(Painter& painter) override;

  bool isHorizontal() const { return horizontal_; }
  void setHorizontal(bool horizontal = true);
  int getMinValue() const { return min_value_; }
  void setMinValue(int v);
  int getMaxValue() const { return max_value_; }
  void setMaxValue(int v);
  int getValue() const { return value_; }
  void setValue(int v);
  const std::string& getForeImage() const { return foreImage_; }
  void setForeImage(std::string image);
  ARGB getForeColor() const { return foreColor_; }
  void setForeColor(ARGB c);

 protected:
  static const AttributeTable<CProgressUI>& attributeTable();
  bool horizontal_ = true;
  int min_value_ = 0;
  int max_value_ = 100;
  int value_ = 0;
  std::string foreImage_;
  ARGB foreColor_ = 0;
};

}  // namespace tk
