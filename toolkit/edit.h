#pragma once
// Text entry: Edit (one line) and RichEdit (one line, or several with
// multiline="true"). The text is entered in a native line edit placed over
// the control. The edit sends "textchanged" for every change the user makes
// and "killfocus" when it loses the keyboard focus; text the program sets
// sends nothing and passes no filter.
//
// number="true" filters every typed character: a non-digit is dropped, and
// a digit is dropped when the text it would produce (the text before the
// selection, the digit, the text after it) has a value above `max` or below
// `min`, read as every page reads a number edit (base/number_text.h).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/control.h"

class QWidget;

namespace tk {

// The number filter's decision for one typed character.
bool numberFilterAccepts(std::string_view before, char32_t typed, std::string_view after, std::optional<int> min,
                         std::optional<int> max);

class CEditUI : public CControlUI {
 public:
  CEditUI();
  ~CEditUI() override;
  std::string_view getClass() const override;
  void* getInterface(std::string_view name) override;
  AttrResult setAttribute(std::string_view name, std::string_view value) override;
  std::optional<std::string> getAttribute(std::string_view name) const override;
  unsigned getControlFlags() const override;
  bool isInteractive() const override { return true; }

  std::string getText() const override;
  void setText(std::string text) override;
  void setManager(CPaintManagerUI* manager, CControlUI* parent) override;
  void setPos(TRect rc) override;
  void setVisible(bool visible = true) override;
  void setInternVisible(bool visible = true) override;
  void setEnabled(bool enabled = true) override;
  void setFocus() override;
  void doEvent(TEventUI& event) override;
  void paintStatusImage(Painter& painter) override;
  void paintText(Painter& painter) override;
  void afterLayout() override;

  bool isReadOnly() const { return readOnly_; }
  void setReadOnly(bool on);
  bool isPasswordMode() const { return password_; }
  void setPasswordMode(bool on);
  int getMaxChar() const { return maxChar_; }
  void setMaxChar(int n);
  bool isNumberOnly() const { return number_; }
  void setNumberOnly(bool on);
  std::optional<int> getMinValue() const { return minValue_; }
  void setMinValue(std::optional<int> v) { minValue_ = v; }
  std::optional<int> getMaxValue() const { return maxValue_; }
  void setMaxValue(std::optional<int> v) { maxValue_ = v; }
  bool isMultiLine() const { return multiLine_; }
  // Selection in characters; end -1 means the end of the text.
  void setSel(int start, int end);
  const std::string& getTipValue() const { return tipValue_; }
  void setTipValue(std::string tip) { tipValue_ = std::move(tip); }

  // Called by the native edit.
  void onNativeTextEdited();
  void onNativeFocusOut();
  void onNativeFocusIn();
  // Applies the number filter and the maximum length to typed text; returns
  // the text to insert (possibly empty).
  std::string filterTyped(std::string_view typed, int selStart, int selEnd) const;

  // The native entry widget (nullptr until the edit is in a shown window);
  // for the UI test driver.
  QWidget* nativeWidget() const;

  struct Native;

 protected:
  static const AttributeTable<CEditUI>& attributeTable();
  void syncNative();
  void createNative();

  std::unique_ptr<Native> native_;
  bool readOnly_ = false;
  bool password_ = false;
  bool number_ = false;
  bool multiLine_ = false;
  bool wantReturn_ = false;
  bool nativeBk_ = false;
  int maxChar_ = 255;
  std::optional<int> minValue_;
  std::optional<int> maxValue_;
  std::string tipValue_;
  ARGB tipValueColor_ = 0xFF888888;
  ARGB nativeBkColor_ = 0;
};

class CRichEditUI : public CEditUI {
 public:
  CRichEditUI();
  std::string_view getClass() const override;
  void* getInterface(std::string_view name) override;
  AttrResult setAttribute(std::string_view name, std::string_view value) override;
  std::optional<std::string> getAttribute(std::string_view name) const override;

 protected:
  static const AttributeTable<CRichEditUI>& attributeTable();
  bool vscroll_ = false;
  bool autoVScroll_ = false;
};

}  // namespace tk
