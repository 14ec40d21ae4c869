/*
 * Lays a native Qt text widget over an edit control once its window has a host widget, and keeps
 * the two in step. While the widget exists it holds the text; text_ serves when there is none.
 * Typed characters, and text pasted into the one-line widget, are put to filterTyped before they
 * go in, and user changes come back through onNativeTextEdited as "textchanged". Settings travel
 * the other way through syncNative, which ends in afterLayout to place, clip or hide the widget.
 * Focus is mirrored in both directions, with checks on either side that stop the two from calling
 * each other endlessly.
 */
#include "toolkit/edit.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegion>

#include "base/number_text.h"

#include "toolkit/accessible.h"
#include "toolkit/detail/attr_helpers.h"
#include "toolkit/detail/host_widget.h"
#include "toolkit/detail/resources.h"
#include "toolkit/manager.h"
#include "toolkit/painter.h"

namespace tk {

using namespace detail;

// Judges the whole text the digit would give, not the digit alone: with a maximum of 500, a 0
// typed after "60" makes 600 and is refused, while after "50" it makes 500 and passes. The minimum
// is held against the same text. A bound that is not set is not checked.
bool numberFilterAccepts(std::string_view before, char32_t typed, std::string_view after, std::optional<int> min,
                         std::optional<int> max) {
  // Only the ASCII digits get past here, which also makes the narrowing to char below lossless.
  if (typed < U'0' || typed > U'9') return false;
  std::string text(before);
  text.push_back(static_cast<char>(typed));
  text.append(after);
  // The value as the pages read the edit back. Text around the digit that
  // makes it no number (set by the program) has no value to hold against
  // the bounds; its reader gives the stored value back.
  const std::optional<long> v = korvex::numberOfText(text);
  if (!v) return true;
  if (max && *v > *max) return false;
  if (min && *v < *min) return false;
  return true;
}

namespace {

class LineEdit : public QLineEdit {
 public:
  LineEdit(CEditUI* owner, QWidget* parent) : QLineEdit(parent), owner_(owner) {}
  CEditUI* owner_;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (owner_ == nullptr) return QLineEdit::keyPressEvent(e);
    // Paste comes before the test for printable text: Ctrl+V carries none, so it would fall
    // through to QLineEdit, whose own paste knows nothing of the filter.
    if (e->matches(QKeySequence::Paste)) {
      if (isReadOnly()) return;
      QString clip = QGuiApplication::clipboard()->text();
      insertFiltered(clip);
      return;
    }
    // Backspace, arrows and the like have empty or unprintable text and go straight to QLineEdit.
    // For a printable key the filter only answers yes or no; QLineEdit does the insertion.
    QString t = e->text();
    bool printable = !t.isEmpty() && t.at(0).isPrint();
    if (printable && !isReadOnly()) {
      if (owner_->filterTyped(fromQString(t), selStartChars(), selEndChars()).empty()) {
        // Accepted although dropped, so the refused key does not travel on to the host widget.
        e->accept();
        return;
      }
    }
    QLineEdit::keyPressEvent(e);
  }
  void focusInEvent(QFocusEvent* e) override {
    QLineEdit::focusInEvent(e);
    if (owner_) owner_->onNativeFocusIn();
  }
  void focusOutEvent(QFocusEvent* e) override {
    QLineEdit::focusOutEvent(e);
    if (owner_) owner_->onNativeFocusOut();
  }

 private:
  // Without a selection both ends are the cursor position, so the filter sees a plain insertion.
  int selStartChars() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }
  int selEndChars() const { return hasSelectedText() ? selectionEnd() : cursorPosition(); }
  // insert() replaces the selection, the same range the filter leaves out of its reckoning. When
  // nothing is accepted the selected text stays as it was.
  void insertFiltered(const QString& text) {
    std::string accepted = owner_->filterTyped(fromQString(text), selStartChars(), selEndChars());
    if (accepted.empty()) return;
    insert(toQString(accepted));
    owner_->onNativeTextEdited();
  }
};

class TextEdit : public QPlainTextEdit {
 public:
  TextEdit(CEditUI* owner, bool wantReturn, QWidget* parent)
      : QPlainTextEdit(parent), owner_(owner), wantReturn_(wantReturn) {}
  CEditUI* owner_;
  bool wantReturn_;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    // An ignored key is offered by Qt to the parent, here the host widget. So Return (unless line
    // breaks are wanted) and Escape can act on the window instead of the text.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !wantReturn_) {
      e->ignore();
      return;
    }
    if (e->key() == Qt::Key_Escape) {
      e->ignore();
      return;
    }
    if (owner_ && !e->text().isEmpty() && e->text().at(0).isPrint()) {
      QTextCursor c = textCursor();
      if (owner_->filterTyped(fromQString(e->text()), c.selectionStart(), c.selectionEnd()).empty()) {
        e->accept();
        return;
      }
    }
    QPlainTextEdit::keyPressEvent(e);
  }
  void focusInEvent(QFocusEvent* e) override {
    QPlainTextEdit::focusInEvent(e);
    if (owner_) owner_->onNativeFocusIn();
  }
  void focusOutEvent(QFocusEvent* e) override {
    QPlainTextEdit::focusOutEvent(e);
    if (owner_) owner_->onNativeFocusOut();
  }
};

}  // namespace

// Owns the native widget. createNative sets exactly one of the two pointers, chosen by multiLine_.
struct CEditUI::Native {
  LineEdit* line = nullptr;
  TextEdit* multi = nullptr;
  bool settingText = false;
  QWidget* widget() const { return line ? static_cast<QWidget*>(line) : static_cast<QWidget*>(multi); }
  // The owner is cleared before the deletion so that no handler of the dying widget calls back
  // into the edit, which may itself be in its destructor.
  ~Native() {
    if (line) {
      line->owner_ = nullptr;
      delete line;
    }
    if (multi) {
      multi->owner_ = nullptr;
      delete multi;
    }
  }
};

QWidget* CEditUI::nativeWidget() const { return native_ ? native_->widget() : nullptr; }

CEditUI::CEditUI() {
  textStyle_ = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
  textPadding_ = TRect{4, 3, 4, 3};
}

CEditUI::~CEditUI() {
  if (manager_) manager_->removeNative(this);
  native_.reset();
}

std::string_view CEditUI::getClass() const { return "EditUI"; }
void* CEditUI::getInterface(std::string_view name) {
  if (name == "Edit") return this;
  return CControlUI::getInterface(name);
}
unsigned CEditUI::getControlFlags() const { return UIFLAG_SETCURSOR | (isKeyboardEnabled() ? UIFLAG_TABSTOP : 0); }

const AttributeTable<CEditUI>& CEditUI::attributeTable() {
  using C = CEditUI;
  // Each row holds a name, a setter and a getter, or nullptr where the value is not read back
  // here. An unset "min" or "max" reads as an empty string. Their setters only store the bound,
  // since filterTyped reads it afresh for each character; text already in the edit is not checked
  // again.
  static const AttributeTable<C> table{
      {"readonly", boolAttr<C>([](C& c, bool b) { c.setReadOnly(b); }), nullptr},
      {"password", boolAttr<C>([](C& c, bool b) { c.setPasswordMode(b); }), nullptr},
      {"maxchar", nonNegativeAttr<C>([](C& c, int v) { c.setMaxChar(v); }),
       [](const C& c) { return std::to_string(c.maxChar_); }},
      {"number", boolAttr<C>([](C& c, bool b) { c.setNumberOnly(b); }),
       [](const C& c) { return std::string(c.number_ ? "true" : "false"); }},
      {"numberonly", boolAttr<C>([](C& c, bool b) { c.setNumberOnly(b); }), nullptr},
      {"min", intAttr<C>([](C& c, int v) { c.minValue_ = v; }),
       [](const C& c) { return c.minValue_ ? std::to_string(*c.minValue_) : std::string(); }},
      {"max", intAttr<C>([](C& c, int v) { c.maxValue_ = v; }),
       [](const C& c) { return c.maxValue_ ? std::to_string(*c.maxValue_) : std::string(); }},
      {"tipvalue", textAttr<C>([](C& c, std::string v) { c.tipValue_ = std::move(v); c.syncNative(); }), nullptr},
      {"tipvaluecolor", colorAttr<C>([](C& c, ARGB v) { c.tipValueColor_ = v; c.syncNative(); }), nullptr},
      {"nativebkcolor", colorAttr<C>([](C& c, ARGB v) { c.nativeBkColor_ = v; c.nativeBk_ = true; c.syncNative(); }),
       nullptr},
  };
  return table;
}

AttrResult CEditUI::setAttribute(std::string_view name, std::string_view value) {
  AttrResult r = setFromTable<CEditUI, CControlUI>(*this, attributeTable(), name, value);
  // Values kept by the base class, such as font_ and textStyle_, feed the widget too, so it is
  // brought up to date after any attribute that was taken.
  if (r && native_) syncNative();
  return r;
}
std::optional<std::string> CEditUI::getAttribute(std::string_view name) const {
  return getFromTable<CEditUI, CControlUI>(*this, attributeTable(), name);
}

// Typing is not written back to text_, so the widget must be asked while it exists. Code that
// destroys the widget but keeps the edit has to store getText() in text_ first, as setManager
// does.
std::string CEditUI::getText() const {
  if (native_) {
    if (native_->line) return fromQString(native_->line->text());
    if (native_->multi) return fromQString(native_->multi->toPlainText());
  }
  return text_;
}

void CEditUI::setText(std::string text) {
  text_ = std::move(text);
  if (native_) {
    // QPlainTextEdit::textChanged fires for program changes as well; the flag keeps the handler
    // connected in createNative from reporting them. QLineEdit::textEdited stays silent on
    // setText.
    native_->settingText = true;
    if (native_->line) native_->line->setText(toQString(text_));
    if (native_->multi) native_->multi->setPlainText(toQString(text_));
    native_->settingText = false;
  }
  invalidate();
  accessible::textChanged(this);
}

void CEditUI::setReadOnly(bool on) { readOnly_ = on; syncNative(); }
void CEditUI::setPasswordMode(bool on) { password_ = on; syncNative(); }
void CEditUI::setMaxChar(int n) { maxChar_ = n; syncNative(); }
void CEditUI::setNumberOnly(bool on) { number_ = on; syncNative(); }

// Works on the one-line widget only. The end is settled before the start, which is clamped to it:
// for "45", (0, -1) gives end 2 and selects both characters, and (-1, -1) does the same because
// the start is raised to 0.
void CEditUI::setSel(int start, int end) {
  if (!native_) return;
  if (native_->line) {
    int len = static_cast<int>(native_->line->text().size());
    if (end < 0 || end > len) end = len;
    start = std::clamp(start, 0, end);
    native_->line->setSelection(start, end - start);
  }
}

// Tries the characters one by one, each against the text as it would stand with those accepted
// before it. With a maximum of 500, "12a34" in an empty edit gives 1, 12, drops the letter, gives
// 123 and drops the 4, since 1234 is too large. The selected range counts neither for the value
// nor for the length, as it is about to be replaced.
std::string CEditUI::filterTyped(std::string_view typed, int selStart, int selEnd) const {
  QString current = toQString(getText());
  QString in = toQString(typed);
  selStart = std::clamp(selStart, 0, static_cast<int>(current.size()));
  selEnd = std::clamp(selEnd, selStart, static_cast<int>(current.size()));
  QString before = current.left(selStart);
  QString after = current.mid(selEnd);
  QString accepted;
  for (QChar ch : in) {
    // A full edit ends the loop, because no later character could fit, while a character the
    // number filter refuses is only skipped. A maxChar_ of 0 or less means no limit.
    if (maxChar_ > 0 && before.size() + accepted.size() + after.size() >= maxChar_) break;
    if (number_) {
      if (!numberFilterAccepts(fromQString(before + accepted), ch.unicode(), fromQString(after), minValue_,
                               maxValue_))
        continue;
    }
    accepted.append(ch);
  }
  return fromQString(accepted);
}

void CEditUI::createNative() {
  // Needs a manager with a host widget to be the parent; until then the edit lives on text_ alone.
  // Calling it again while a widget exists does nothing.
  if (native_ || manager_ == nullptr || manager_->host() == nullptr) return;
  native_ = std::make_unique<Native>();
  QWidget* host = manager_->host();
  if (multiLine_) {
    native_->multi = new TextEdit(this, wantReturn_, host);
    native_->multi->setFrameShape(QFrame::NoFrame);
    native_->multi->setPlainText(toQString(text_));
    // Connected after the initial text is set, so that filling the widget is not reported as an
    // edit.
    QObject::connect(native_->multi, &QPlainTextEdit::textChanged, native_->multi, [this] {
      if (native_ && !native_->settingText) onNativeTextEdited();
    });
  } else {
    native_->line = new LineEdit(this, host);
    native_->line->setFrame(false);
    native_->line->setText(toQString(text_));
    QObject::connect(native_->line, &QLineEdit::textEdited, native_->line, [this](const QString&) {
      onNativeTextEdited();
    });
  }
  manager_->addNative(this);
  syncNative();
}

// Pushes the whole state into the widget rather than single changes, so setters can call it at any
// time; without a widget it does nothing and createNative catches up later.
void CEditUI::syncNative() {
  if (!native_) return;
  QWidget* w = native_->widget();
  ARGB tc = currentTextColor();
  QColor text = qtOpaque(tc);
  QString bk = nativeBk_ ? qtColor(nativeBkColor_).name(QColor::HexArgb) : QString("transparent");
  QString sheet = QString("background: %1; border: none; color: %2; selection-background-color: #2F8CFF;"
                          " selection-color: #FFFFFF;")
                      .arg(bk, text.name());
  w->setStyleSheet(sheet);
  w->setFont(qtFont(manager_->getFont(font_)));
  w->setEnabled(isEnabled());
  if (native_->line) {
    auto* l = native_->line;
    l->setReadOnly(readOnly_);
    l->setEchoMode(password_ ? QLineEdit::Password : QLineEdit::Normal);
    // maxchar limits typing only (filterTyped); text the program sets may be longer.
    l->setMaxLength(32767);
    l->setPlaceholderText(toQString(tipValue_));
    Qt::Alignment a = Qt::AlignVCenter;
    if (textStyle_ & DT_CENTER)
      a |= Qt::AlignHCenter;
    else if (textStyle_ & DT_RIGHT)
      a |= Qt::AlignRight;
    else
      a |= Qt::AlignLeft;
    l->setAlignment(a);
    // The context menu and drag and drop would insert text without passing keyPressEvent, and so
    // past the number filter; a number edit turns both off.
    l->setContextMenuPolicy(number_ ? Qt::NoContextMenu : Qt::DefaultContextMenu);
    l->setAcceptDrops(!number_);
  } else if (native_->multi) {
    native_->multi->setReadOnly(readOnly_);
  }
  afterLayout();
}

void CEditUI::afterLayout() {
  if (!native_) return;
  QWidget* w = native_->widget();
  TRect r = rcItem_.deflated(textPadding_);
  TRect clip = r;
  // Native widgets are not clipped by the painted controls around them, so the visible part is
  // worked out against every ancestor's rectangle.
  for (CControlUI* p = parent_; p != nullptr; p = p->getParent()) clip = clip.intersected(p->getPos());
  bool shown = isShownInTree() && !clip.isEmpty() && !r.isEmpty();
  if (!shown) {
    // Focus is handed to the host before hiding; otherwise Qt would pass it on to another widget
    // by itself.
    if (w->hasFocus() && manager_ && manager_->host()) manager_->host()->setFocus();
    w->hide();
    return;
  }
  w->setGeometry(r.left, r.top, r.width(), r.height());
  // The widget keeps its full size and is masked, in its own coordinates: with its top at 100 and
  // the visible part starting at 110, the mask starts at 10. A mask left from an earlier layout
  // must be cleared once all of it shows.
  if (clip == r)
    w->clearMask();
  else
    w->setMask(QRegion(clip.left - r.left, clip.top - r.top, clip.width(), clip.height()));
  w->show();
}

// On a change of manager the old one is told while manager_ still points to it, and the text is
// saved before the widget goes. Only then does the base class switch over, and createNative builds
// a widget in the new host.
void CEditUI::setManager(CPaintManagerUI* manager, CControlUI* parent) {
  if (manager_ && manager_ != manager) {
    manager_->removeNative(this);
    if (native_) {
      text_ = getText();
      native_.reset();
    }
  }
  CControlUI::setManager(manager, parent);
  createNative();
}

void CEditUI::setPos(TRect rc) {
  // The base class goes first here and in the setters below, because afterLayout and syncNative
  // read the state it stores.
  CControlUI::setPos(rc);
  afterLayout();
}

void CEditUI::setVisible(bool visible) {
  CControlUI::setVisible(visible);
  afterLayout();
}

void CEditUI::setInternVisible(bool visible) {
  CControlUI::setInternVisible(visible);
  afterLayout();
}

void CEditUI::setEnabled(bool enabled) {
  CControlUI::setEnabled(enabled);
  syncNative();
}

void CEditUI::setFocus() {
  CControlUI::setFocus();
  if (native_ && !native_->widget()->hasFocus()) native_->widget()->setFocus(Qt::OtherFocusReason);
}

void CEditUI::onNativeTextEdited() {
  accessible::textChanged(this);
  if (manager_) manager_->sendNotify(this, "textchanged");
}

void CEditUI::onNativeFocusIn() {
  if (manager_ && manager_->getFocus() != this) manager_->setFocus(this);
}

void CEditUI::onNativeFocusOut() {
  // Disabling the window for a modal window takes the native focus; the
  // edit keeps its place and gets it back afterwards.
  if (manager_ && manager_->isFocusHeldForModal()) return;
  // Focus is cleared only if it is still this edit's; when the manager has already given it to
  // another control, that choice must stand.
  if (manager_ && manager_->getFocus() == this) manager_->setFocus(nullptr);
}

void CEditUI::doEvent(TEventUI& event) {
  switch (event.type) {
    case EventType::SetCursor:
      if (manager_) manager_->setCursor(CursorKind::IBeam);
      return;
    case EventType::SetFocus:
      CControlUI::doEvent(event);
      // Skipped when the widget already has the focus, as when a click in it started this, and
      // when it is hidden.
      if (native_ && !native_->widget()->hasFocus() && native_->widget()->isVisible())
        native_->widget()->setFocus(Qt::OtherFocusReason);
      return;
    case EventType::KillFocus:
      CControlUI::doEvent(event);
      // If the widget still holds the keyboard, the host takes it over, or typing would go on into
      // an edit that has lost the focus.
      if (native_ && native_->widget()->hasFocus() && manager_ && manager_->host()) manager_->host()->setFocus();
      if (manager_) manager_->sendNotify(this, "killfocus");
      return;
    case EventType::ButtonDown:
    case EventType::DblClick:
      if (isEnabled()) setFocus();
      return;
    case EventType::MouseEnter:
      if (isEnabled()) setHot(true);
      return;
    case EventType::MouseLeave:
      setHot(false);
      return;
    default:
      break;
  }
  CControlUI::doEvent(event);
}

void CEditUI::paintStatusImage(Painter& painter) {
  CControlUI::paintStatusImage(painter);
}

void CEditUI::paintText(Painter& painter) {
  if (native_) return;  // the native edit shows the text
  std::string t = getText();
  if (t.empty()) return;
  if (password_) t.assign(t.size(), '*');
  painter.drawText(rcItem_.deflated(textPadding_), t, currentTextColor(), font_, textStyle_);
}

// ---- CRichEditUI ----

CRichEditUI::CRichEditUI() = default;

std::string_view CRichEditUI::getClass() const { return "RichEditUI"; }
// Answers to "RichEdit" here and to "Edit" through the base class.
void* CRichEditUI::getInterface(std::string_view name) {
  if (name == "RichEdit") return this;
  return CEditUI::getInterface(name);
}

const AttributeTable<CRichEditUI>& CRichEditUI::attributeTable() {
  using C = CRichEditUI;
  static const AttributeTable<C> table{
      {"multiline", boolAttr<C>([](C& c, bool b) {
         if (c.multiLine_ == b) return;
         // The text is saved from the old widget before multiLine_ changes, and the flag is
         // changed before createNative, which picks the kind of widget by it.
         c.text_ = c.getText();
         c.multiLine_ = b;
         if (c.native_) {
           if (c.manager_) c.manager_->removeNative(&c);
           c.native_.reset();
           c.createNative();
         }
       }),
       [](const C& c) { return std::string(c.multiLine_ ? "true" : "false"); }},
      {"wantreturn", boolAttr<C>([](C& c, bool b) {
         c.wantReturn_ = b;
         // TextEdit took its own copy of the flag when it was made, so a live widget has to be
         // told.
         if (c.native_ && c.native_->multi) c.native_->multi->wantReturn_ = b;
       }),
       nullptr},
      {"vscrollbar", boolAttr<C>([](C& c, bool b) { c.vscroll_ = b; }), nullptr},
      {"autovscroll", boolAttr<C>([](C& c, bool b) { c.autoVScroll_ = b; }), nullptr},
      {"rich", boolAttr<C>([](C&, bool) {}), nullptr},
      {"transparent", boolAttr<C>([](C&, bool) {}), nullptr},
  };
  return table;
}

AttrResult CRichEditUI::setAttribute(std::string_view name, std::string_view value) {
  return setFromTable<CRichEditUI, CEditUI>(*this, attributeTable(), name, value);
}
std::optional<std::string> CRichEditUI::getAttribute(std::string_view name) const {
  return getFromTable<CRichEditUI, CEditUI>(*this, attributeTable(), name);
}

}  // namespace tk
