#include "toolkit/manager.h"

#include <QCursor>
#include <QDateTime>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <utility>

#include "toolkit/accessible.h"
#include "toolkit/containers.h"
#include "toolkit/detail/host_widget.h"
#include "toolkit/painter.h"
#include "toolkit/window.h"

namespace tk {

struct CPaintManagerUI::Timer {
  CControlUI* control = nullptr;
  unsigned id = 0;
  std::unique_ptr<QTimer> timer;
};

CPaintManagerUI::CPaintManagerUI() = default;

CPaintManagerUI::~CPaintManagerUI() {
  timers_.clear();
  CControlUI* root = root_;
  root_ = nullptr;
  delete root;
}

void CPaintManagerUI::setFont(int index, TFontInfo font) { fonts_[index] = std::move(font); }

const TFontInfo& CPaintManagerUI::getFont(int index) const {
  auto it = fonts_.find(index);
  if (it != fonts_.end()) return it->second;
  return defaultFont_;
}

bool CPaintManagerUI::attachDialog(CControlUI* root) {
  if (root == nullptr) return false;
  if (root_ != nullptr && root_ != root) {
    CControlUI* old = root_;
    root_ = nullptr;
    delete old;
  }
  root_ = root;
  root_->setManager(this, nullptr);
  needUpdate();
  return true;
}

CControlUI* CPaintManagerUI::findControl(std::string_view name) const {
  return root_ ? root_->findSubControl(name) : nullptr;
}

CControlUI* CPaintManagerUI::findControl(TPoint pt) const { return root_ ? root_->findControlAt(pt) : nullptr; }

void CPaintManagerUI::addNotifier(INotifyUI* notifier) {
  if (std::find(notifiers_.begin(), notifiers_.end(), notifier) == notifiers_.end()) notifiers_.push_back(notifier);
}
void CPaintManagerUI::removeNotifier(INotifyUI* notifier) {
  notifiers_.erase(std::remove(notifiers_.begin(), notifiers_.end(), notifier), notifiers_.end());
}

void CPaintManagerUI::sendNotify(CControlUI* sender, std::string_view type, std::uintptr_t wParam,
                                 std::intptr_t lParam) {
  TNotifyUI msg;
  msg.type = std::string(type);
  msg.sender = sender;
  msg.wParam = wParam;
  msg.lParam = lParam;
  sendNotify(msg);
}

void CPaintManagerUI::sendNotify(TNotifyUI& msg) {
  if (msg.sender != nullptr && msg.senderName.empty()) msg.senderName = msg.sender->getName();
  msg.timestamp = static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch());
  msg.ptMouse = lastMouse_;
  if (dispatchDepth_ > 0) {
    pending_.push_back(msg);
    return;
  }
  std::vector<INotifyUI*> targets = notifiers_;
  for (INotifyUI* n : targets) {
    if (std::find(notifiers_.begin(), notifiers_.end(), n) == notifiers_.end()) continue;
    n->notify(msg);
  }
}

void CPaintManagerUI::addMessageFilter(IMessageFilterUI* filter) {
  if (std::find(filters_.begin(), filters_.end(), filter) == filters_.end()) filters_.push_back(filter);
}
void CPaintManagerUI::removeMessageFilter(IMessageFilterUI* filter) {
  filters_.erase(std::remove(filters_.begin(), filters_.end(), filter), filters_.end());
}

bool CPaintManagerUI::preMessageHandler(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam,
                                        std::intptr_t& result) {
  std::vector<IMessageFilterUI*> filters = filters_;
  for (IMessageFilterUI* f : filters) {
    bool handled = false;
    std::intptr_t r = f->messageHandler(uMsg, wParam, lParam, handled);
    if (handled) {
      result = r;
      return true;
    }
  }
  return false;
}

void CPaintManagerUI::beginDispatch() { ++dispatchDepth_; }

void CPaintManagerUI::endDispatch() {
  if (--dispatchDepth_ > 0) return;
  while (!pending_.empty()) {
    TNotifyUI msg = pending_.front();
    pending_.erase(pending_.begin());
    std::vector<INotifyUI*> targets = notifiers_;
    for (INotifyUI* n : targets) {
      if (std::find(notifiers_.begin(), notifiers_.end(), n) == notifiers_.end()) continue;
      n->notify(msg);
    }
  }
}

void CPaintManagerUI::sendEvent(CControlUI* control, TEventUI& event) {
  if (control == nullptr) return;
  event.sender = control;
  event.timestamp = static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch());
  control->doEvent(event);
}

void CPaintManagerUI::setFocus(CControlUI* control) {
  if (control == focus_) return;
  // Focus moved by the program or the pointer shows no ring; the Tab key
  // turns it back on (moveFocus).
  if (focusFromKeyboard_) invalidate();
  focusFromKeyboard_ = false;
  CControlUI* old = focus_;
  focus_ = control;
  beginDispatch();
  if (old != nullptr) {
    TEventUI e;
    e.type = EventType::KillFocus;
    e.ptMouse = lastMouse_;
    sendEvent(old, e);
  }
  if (focus_ != nullptr && focus_ == control) {
    TEventUI e;
    e.type = EventType::SetFocus;
    e.ptMouse = lastMouse_;
    sendEvent(control, e);
  }
  endDispatch();
  if (focus_ != nullptr && focus_ == control) accessible::focusMoved(*this, control);
}

void CPaintManagerUI::killFocus() { setFocus(nullptr); }

namespace {

void collectTabStops(CControlUI* control, std::vector<CControlUI*>& out) {
  if (control == nullptr || !control->isVisible()) return;
  if ((control->getControlFlags() & UIFLAG_TABSTOP) && control->isEnabled()) out.push_back(control);
  // A drop list's items live in its drop-down, not in the window.
  if (control->getInterface("Combo") != nullptr) return;
  if (auto* box = dynamic_cast<CContainerUI*>(control))
    for (int i = 0; i < box->getCount(); ++i) collectTabStops(box->getItemAt(i), out);
}

}  // namespace

bool CPaintManagerUI::moveFocus(bool forward) {
  std::vector<CControlUI*> stops;
  collectTabStops(root_, stops);
  if (stops.empty()) return false;
  auto at = std::find(stops.begin(), stops.end(), focus_);
  std::size_t next = 0;
  if (at == stops.end())
    next = forward ? 0 : stops.size() - 1;
  else if (forward)
    next = (static_cast<std::size_t>(at - stops.begin()) + 1) % stops.size();
  else
    next = (static_cast<std::size_t>(at - stops.begin()) + stops.size() - 1) % stops.size();
  stops[next]->setFocus();
  focusFromKeyboard_ = true;
  invalidate();
  return true;
}

void CPaintManagerUI::holdFocusForModal() {
  if (focusHeld_) return;
  if (isFocusRingShown()) invalidate(focusRingRect());
  focusHeld_ = true;
  heldFocus_ = focus_;
  heldFromKeyboard_ = focusFromKeyboard_;
}

void CPaintManagerUI::restoreFocusAfterModal() {
  if (!focusHeld_) return;
  focusHeld_ = false;
  CControlUI* control = std::exchange(heldFocus_, nullptr);
  // The window itself takes the keys again; an edit then takes its native
  // focus back.
  if (host_ != nullptr) host_->setFocus(Qt::OtherFocusReason);
  if (control == nullptr || !control->isShownInTree() || !control->isEnabled()) return;
  if (focus_ != control) setFocus(control);
  control->setFocus();
  focusFromKeyboard_ = heldFromKeyboard_;
  if (isFocusRingShown()) invalidate(focusRingRect());
}

bool CPaintManagerUI::isFocusRingShown() const {
  return focusFromKeyboard_ && !focusHeld_ && focus_ != nullptr && focus_->isVisible();
}

TRect CPaintManagerUI::focusRingRect() const {
  TRect ring = focus_ != nullptr ? focus_->getPos() : TRect{};
  // Just outside the control, but never outside the window, so a control
  // at the window's edge keeps its whole ring.
  ring.left = std::max(0, ring.left - 2);
  ring.top = std::max(0, ring.top - 2);
  ring.right = std::min(clientSize_.cx, ring.right + 2);
  ring.bottom = std::min(clientSize_.cy, ring.bottom + 2);
  return ring;
}

void CPaintManagerUI::setCursor(CursorKind cursor) {
  cursor_ = cursor;
  if (host_ == nullptr) return;
  switch (cursor) {
    case CursorKind::Arrow:
      host_->setCursor(Qt::ArrowCursor);
      break;
    case CursorKind::Hand:
      host_->setCursor(Qt::PointingHandCursor);
      break;
    case CursorKind::IBeam:
      host_->setCursor(Qt::IBeamCursor);
      break;
  }
}

void CPaintManagerUI::addOptionGroup(const std::string& group, CControlUI* option) {
  auto& v = optionGroups_[group];
  if (std::find(v.begin(), v.end(), option) == v.end()) v.push_back(option);
}

void CPaintManagerUI::removeOptionGroup(const std::string& group, CControlUI* option) {
  auto it = optionGroups_.find(group);
  if (it == optionGroups_.end()) return;
  auto& v = it->second;
  v.erase(std::remove(v.begin(), v.end(), option), v.end());
  if (v.empty()) optionGroups_.erase(it);
}

const std::vector<CControlUI*>* CPaintManagerUI::getOptionGroup(const std::string& group) const {
  auto it = optionGroups_.find(group);
  return it == optionGroups_.end() ? nullptr : &it->second;
}

bool CPaintManagerUI::setTimer(CControlUI* control, unsigned id, unsigned ms) {
  if (control == nullptr) return false;
  for (auto& t : timers_) {
    if (t->control == control && t->id == id) {
      t->timer->start(static_cast<int>(std::max(1u, ms)));
      return true;
    }
  }
  auto t = std::make_unique<Timer>();
  t->control = control;
  t->id = id;
  t->timer = std::make_unique<QTimer>();
  QObject::connect(t->timer.get(), &QTimer::timeout, [this, control, id] { fireTimer(control, id); });
  t->timer->start(static_cast<int>(std::max(1u, ms)));
  timers_.push_back(std::move(t));
  return true;
}

bool CPaintManagerUI::killTimer(CControlUI* control, unsigned id) {
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if ((*it)->control == control && (*it)->id == id) {
      (*it)->timer->stop();
      // The timer may be the one whose tick is running now.
      (*it)->timer.release()->deleteLater();
      timers_.erase(it);
      return true;
    }
  }
  return false;
}

void CPaintManagerUI::killTimers(CControlUI* control) {
  for (auto it = timers_.begin(); it != timers_.end();) {
    if ((*it)->control == control) {
      (*it)->timer->stop();
      (*it)->timer.release()->deleteLater();
      it = timers_.erase(it);
    } else {
      ++it;
    }
  }
}

bool CPaintManagerUI::hasTimer(const CControlUI* control, unsigned id) const {
  for (const auto& t : timers_)
    if (t->control == control && t->id == id) return true;
  return false;
}

bool CPaintManagerUI::fireTimer(CControlUI* control, unsigned id) {
  if (!hasTimer(control, id)) return false;
  TEventUI e;
  e.type = EventType::Timer;
  e.wParam = id;
  e.ptMouse = lastMouse_;
  beginDispatch();
  sendEvent(control, e);
  endDispatch();
  return true;
}

void CPaintManagerUI::needUpdate() {
  needUpdate_ = true;
  if (host_) host_->update();
}

void CPaintManagerUI::updateLayout() {
  if (root_ == nullptr || !needUpdate_) return;
  needUpdate_ = false;
  root_->setPos(TRect{0, 0, clientSize_.cx, clientSize_.cy});
  // A layout pass may ask for another (a scroll bar appearing); one more
  // pass settles it.
  if (needUpdate_) {
    needUpdate_ = false;
    root_->setPos(TRect{0, 0, clientSize_.cx, clientSize_.cy});
  }
  needUpdate_ = false;
  syncNatives();
}

void CPaintManagerUI::syncNatives() {
  std::vector<CControlUI*> natives = natives_;
  for (CControlUI* c : natives)
    if (std::find(natives_.begin(), natives_.end(), c) != natives_.end()) c->afterLayout();
}

void CPaintManagerUI::addNative(CControlUI* control) {
  if (std::find(natives_.begin(), natives_.end(), control) == natives_.end()) natives_.push_back(control);
}
void CPaintManagerUI::removeNative(CControlUI* control) {
  natives_.erase(std::remove(natives_.begin(), natives_.end(), control), natives_.end());
}

void CPaintManagerUI::invalidate(const TRect& rc) {
  if (host_) host_->update(QRect(rc.left, rc.top, rc.width(), rc.height()));
}
void CPaintManagerUI::invalidate() {
  if (host_) host_->update();
}

TSize CPaintManagerUI::getClientSize() const { return clientSize_; }

void CPaintManagerUI::setClientSize(TSize size) {
  if (size == clientSize_) return;
  clientSize_ = size;
  needUpdate();
}

void CPaintManagerUI::paint(Painter& painter, const TRect& rc) {
  updateLayout();
  if (root_) root_->doPaint(painter, rc);
  if (isFocusRingShown()) painter.drawRectOutline(focusRingRect(), 2, focusRingColor_);
}

void CPaintManagerUI::mouseMove(TPoint pt, unsigned keyState) {
  updateLayout();
  lastMouse_ = pt;
  beginDispatch();
  CControlUI* under = findControl(pt);
  CControlUI* newHot = capture_ ? capture_ : under;
  if (newHot != hot_) {
    CControlUI* oldHot = hot_;
    // Containers the pointer left or entered hear of it too, so an item
    // that holds buttons knows when the pointer is over any part of it.
    std::vector<CControlUI*> left, entered;
    for (CControlUI* c = oldHot; c != nullptr; c = c->getParent())
      if (!isAncestorOrSelf(c, newHot)) left.push_back(c);
    for (CControlUI* c = newHot; c != nullptr; c = c->getParent())
      if (!isAncestorOrSelf(c, oldHot)) entered.push_back(c);
    hot_ = newHot;
    for (CControlUI* c : left) {
      TEventUI e;
      e.type = EventType::MouseLeave;
      e.ptMouse = pt;
      e.keyState = keyState;
      e.sender = c;
      c->doEvent(e);
      if (hot_ != newHot) break;  // the tree changed under the pointer
    }
    for (auto it = entered.rbegin(); it != entered.rend() && hot_ == newHot; ++it) {
      TEventUI e;
      e.type = EventType::MouseEnter;
      e.ptMouse = pt;
      e.keyState = keyState;
      e.sender = *it;
      (*it)->doEvent(e);
    }
  }
  CControlUI* target = capture_ ? capture_ : under;
  if (target != nullptr) {
    if (target->getControlFlags() & UIFLAG_SETCURSOR) {
      TEventUI e;
      e.type = EventType::SetCursor;
      e.ptMouse = pt;
      e.keyState = keyState;
      sendEvent(target, e);
    } else if (capture_ == nullptr) {
      setCursor(CursorKind::Arrow);
    }
  }
  // The cursor query may have removed the control.
  target = capture_ ? capture_ : findControl(pt);
  if (target != nullptr) {
    TEventUI e;
    e.type = EventType::MouseMove;
    e.ptMouse = pt;
    e.keyState = keyState;
    sendEvent(target, e);
  }
  endDispatch();
}

void CPaintManagerUI::mouseDown(TPoint pt, unsigned keyState, bool right, bool dblclick) {
  updateLayout();
  lastMouse_ = pt;
  beginDispatch();
  CControlUI* target = findControl(pt);
  if (target == nullptr) {
    killFocus();
    endDispatch();
    return;
  }
  if (!right) {
    // The pointer chose the control, also when it had the focus already.
    if (isFocusRingShown()) invalidate(focusRingRect());
    focusFromKeyboard_ = false;
    setFocus(target);
    capture_ = target;
  }
  TEventUI e;
  e.type = right ? EventType::RButtonDown : (dblclick ? EventType::DblClick : EventType::ButtonDown);
  e.ptMouse = pt;
  e.keyState = keyState;
  // The focus change may have removed the control.
  if (findControl(pt) == target) sendEvent(target, e);
  endDispatch();
}

void CPaintManagerUI::mouseUp(TPoint pt, unsigned keyState, bool right) {
  updateLayout();
  lastMouse_ = pt;
  beginDispatch();
  CControlUI* target = nullptr;
  if (right) {
    target = findControl(pt);
  } else {
    target = capture_ ? capture_ : findControl(pt);
    capture_ = nullptr;
  }
  if (target != nullptr) {
    TEventUI e;
    e.type = right ? EventType::RButtonUp : EventType::ButtonUp;
    e.ptMouse = pt;
    e.keyState = keyState;
    sendEvent(target, e);
  }
  endDispatch();
}

void CPaintManagerUI::mouseLeave() {
  if (hot_ == nullptr || capture_ != nullptr) return;
  beginDispatch();
  TEventUI e;
  e.type = EventType::MouseLeave;
  e.ptMouse = TPoint{-1, -1};
  CControlUI* old = hot_;
  hot_ = nullptr;
  sendEvent(old, e);
  endDispatch();
}

void CPaintManagerUI::mouseWheel(TPoint pt, int delta, unsigned keyState) {
  if (delta == 0) return;
  updateLayout();
  lastMouse_ = pt;
  beginDispatch();
  if (CControlUI* target = findControl(pt)) {
    TEventUI e;
    e.type = EventType::ScrollWheel;
    e.ptMouse = pt;
    e.keyState = keyState;
    e.wParam = delta > 0 ? 0 : 1;
    e.lParam = delta;
    sendEvent(target, e);
  }
  endDispatch();
}

void CPaintManagerUI::keyDown(std::uint32_t vk, unsigned modifiers) {
  if (focus_ == nullptr) return;
  // A key that reaches the focused control is keyboard use: the ring shows
  // where the keys go. Modifiers alone do not count.
  // Space presses only a control the keyboard reached, so on one the
  // pointer chose it is no keyboard use either.
  const bool modifier = vk == 0x10 || vk == 0x11 || vk == 0x12 || (vk >= 0xA0 && vk <= 0xA5);
  if (!focusFromKeyboard_ && !modifier && vk != 0 && vk != 0x20) {
    focusFromKeyboard_ = true;
    invalidate();
  }
  beginDispatch();
  TEventUI e;
  e.type = EventType::KeyDown;
  e.wParam = vk;
  e.keyState = modifiers;
  e.ptMouse = lastMouse_;
  sendEvent(focus_, e);
  endDispatch();
}

bool CPaintManagerUI::isAncestorOrSelf(const CControlUI* ancestor, const CControlUI* control) const {
  for (const CControlUI* c = control; c != nullptr; c = c->getParent())
    if (c == ancestor) return true;
  return false;
}

void CPaintManagerUI::controlDestroyed(CControlUI* control) {
  accessible::controlGone(control);
  if (focus_ == control) focus_ = nullptr;
  if (heldFocus_ == control) heldFocus_ = nullptr;
  if (hot_ == control) hot_ = nullptr;
  if (capture_ == control) capture_ = nullptr;
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                [control](const TNotifyUI& m) { return m.sender == control; }),
                 pending_.end());
  killTimers(control);
  removeNative(control);
  for (auto it = optionGroups_.begin(); it != optionGroups_.end();) {
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), control), v.end());
    it = v.empty() ? optionGroups_.erase(it) : std::next(it);
  }
}

void CPaintManagerUI::controlDetached(CControlUI* control) {
  if (focus_ && isAncestorOrSelf(control, focus_)) focus_ = nullptr;
  if (heldFocus_ && isAncestorOrSelf(control, heldFocus_)) heldFocus_ = nullptr;
  if (hot_ && isAncestorOrSelf(control, hot_)) {
    hot_ = nullptr;
    // A tip shown for the control under the pointer would otherwise stay over
    // whatever page replaces it until the pointer moves.
    if (QToolTip::isVisible()) QToolTip::hideText();
  }
  if (capture_ && isAncestorOrSelf(control, capture_)) capture_ = nullptr;
  needUpdate();
  accessible::treeChanged(*this);
}

void CPaintManagerUI::textChanged(CControlUI* control) {
  if (window_ != nullptr && !titleControl_.empty() && control->getName() == titleControl_) window_->updateTitle();
  accessible::textChanged(control);
}

}  // namespace tk
