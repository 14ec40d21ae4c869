// The Qt accessibility objects over the toolkit's controls: one for each
// window (its host widget) whose children are the controls, one for each
// control a client has asked about, one for each point of a chart. They are
// made when a client asks (Qt asks the factory installed here only then)
// and a control's object goes with the control.
//
// Actions run a moment later, from the event loop, not inside the client's
// call: an action that opens a modal dialog would otherwise keep the
// client waiting for its answer until the dialog closed.

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "toolkit/accessible.h"
#include "toolkit/controls.h"
#include "toolkit/detail/accessible_observer.h"
#include "toolkit/detail/host_widget.h"
#include "toolkit/detail/resources.h"
#include "toolkit/edit.h"
#include "toolkit/list.h"
#include "toolkit/manager.h"
#include "toolkit/window.h"

namespace tk::accessible {

namespace {

using detail::toQString;

// Declared ahead of its body because registry() stores pointers to it, and alive(), later() and
// PointAccessible rest on that map before the class is defined.
class ControlAccessible;

// While this is set, listening() answers true even when no client is active, so a test gets events
// without a screen reader running.
testing::EventObserver g_observer = nullptr;

// Whether anyone hears of changes: a client through Qt's bridge, or a test.
bool listening() { return g_observer != nullptr || QAccessible::isActive(); }

// The observer hears the event first, then Qt. Callers in this file build the event on their own
// stack, so an observer has to take what it wants from it before it returns.
void deliver(QAccessibleEvent* event) {
  if (g_observer != nullptr) g_observer(event);
  QAccessible::updateAccessibility(event);
}

// The live control objects by control. Never freed: Qt's own cache of
// objects may outlive the static objects at exit.
std::unordered_map<const CControlUI*, ControlAccessible*>& registry() {
  // Entries are written by ControlAccessible's constructor and erased by its destructor, so a key
  // being present means that an object for that control exists at this moment. alive(), existing()
  // and interfaceFor() all rely on that.
  static auto* map = new std::unordered_map<const CControlUI*, ControlAccessible*>();
  return *map;
}

// Hidden leaves the switch by its break and ends as NoRole, the same answer a role without a case
// would get.
QAccessible::Role qtRole(Role role) {
  switch (role) {
    case Role::PushButton: return QAccessible::Button;
    case Role::CheckBox: return QAccessible::CheckBox;
    case Role::RadioButton: return QAccessible::RadioButton;
    case Role::Edit: return QAccessible::EditableText;
    case Role::Label: return QAccessible::StaticText;
    case Role::ComboBox: return QAccessible::ComboBox;
    case Role::List: return QAccessible::List;
    case Role::ListItem: return QAccessible::ListItem;
    case Role::ProgressBar: return QAccessible::ProgressBar;
    case Role::Chart: return QAccessible::Chart;
    case Role::Graphic: return QAccessible::Graphic;
    case Role::Hidden: break;
  }
  return QAccessible::NoRole;
}

// Null for a null control, for one that has no manager and for a manager without a host widget.
// Callers take null to mean that there is no window to place the control in.
detail::HostWidget* hostOf(const CControlUI* c) {
  return c != nullptr && c->getManager() != nullptr ? c->getManager()->host() : nullptr;
}

// The query returns the object Qt already holds for the host, or has factory() make a
// WindowAccessible for it, so repeated calls give the same object.
QAccessibleInterface* windowInterface(CPaintManagerUI* manager) {
  if (manager == nullptr || manager->host() == nullptr) return nullptr;
  return QAccessible::queryAccessibleInterface(manager->host());
}

// Needed here because ControlAccessible's parent() and child() call it, while its own body has to
// construct a ControlAccessible and so must come after the class.
QAccessibleInterface* interfaceFor(CControlUI* c);

// Walks from the control up to the root, so an enabled button inside a disabled panel counts as
// disabled. A null control gives true.
bool enabledInTree(const CControlUI* c) {
  for (; c != nullptr; c = c->getParent())
    if (!c->isEnabled()) return false;
  return true;
}

// Whether the window takes input now (an owner is disabled while its
// dialog runs).
bool windowTakesInput(const CControlUI* c) {
  detail::HostWidget* host = hostOf(c);
  return host != nullptr && host->isEnabled() && host->isVisible();
}

// Compares the address only and does not touch the control, so it can be asked about a control
// that may already be deleted. It is also false for a control that has no ControlAccessible.
bool alive(const CControlUI* c) { return registry().count(c) != 0; }

// Runs `action` on the control from the event loop, when the control
// still exists and its window takes input.
template <class F>
void later(CControlUI* c, F action) {
  // The conditions are tested when the timer fires, not when the action is asked for, since the
  // control or its window can change in between. alive() has to stay first: the tests after it
  // read the control through the pointer.
  QTimer::singleShot(0, [c, action] {
    if (alive(c) && windowTakesInput(c) && enabledInTree(c) && c->isShownInTree()) action(c);
  });
}

// One point of a chart. It has no geometry of its own: rectangle, window and most of its state are
// the chart's, and only its name, picked by index from accessibleParts(), is its own.
class PointAccessible : public QAccessibleInterface {
 public:
  PointAccessible(QAccessibleInterface* chart, CControlUI* control, int index)
      : chart_(chart), control_(control), index_(index) {}
  // The chart's object and its registry entry end together, so this one lookup covers both
  // pointers held here.
  bool isValid() const override { return alive(control_); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return chart_->window(); }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return chart_; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name) return {};
    // The parts are fetched anew for each question, so a redrawn chart gives its current texts. If
    // it now has fewer parts than before, an index past the end gives an empty name.
    const std::vector<std::string> parts = control_->accessibleParts();
    return index_ < static_cast<int>(parts.size()) ? toQString(parts[static_cast<std::size_t>(index_)]) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return chart_->rect(); }
  QAccessible::Role role() const override { return QAccessible::Graphic; }
  QAccessible::State state() const override {
    // Starts from the chart's state so that disabled and invisible carry over, then clears the
    // focus flags: the focus can be on the chart but not on one of its points.
    QAccessible::State s = chart_->state();
    s.focused = false;
    s.focusable = false;
    return s;
  }

 private:
  QAccessibleInterface* chart_;
  CControlUI* control_;
  int index_;
};

// The object for one control. It keeps no copy of role, name or state but asks the control each
// time, so a client that holds on to it reads current values. Qt reaches the two extra bases
// through interface_cast().
class ControlAccessible : public QAccessibleInterface,
                          public QAccessibleActionInterface,
                          public QAccessibleValueInterface {
 public:
  // Registers itself under the control, replacing an earlier entry if there were one.
  // interfaceFor() therefore looks in the map before it makes an object.
  explicit ControlAccessible(CControlUI* c) : control_(c) { registry()[c] = this; }
  // Qt's cache deletes the objects (when the control goes, or all of them
  // at exit), so this touches no other object.
  ~ControlAccessible() override { registry().erase(control_); }

  CControlUI* control() const { return control_; }
  const std::vector<PointAccessible*>& points() const { return points_; }
  // Worked out on each call, so code that branches on the role follows a control whose role
  // changes.
  Role kind() const { return roleOf(control_); }

  // alive() comes first because getManager() reads the control, which may be gone by the time a
  // client asks.
  bool isValid() const override { return alive(control_) && control_->getManager() != nullptr; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    detail::HostWidget* host = hostOf(control_);
    return host != nullptr ? host->windowHandle() : nullptr;
  }

  QAccessibleInterface* parent() const override {
    // A control inside a list item or a list answers with that object; one with no accessible
    // parent hangs directly under the window.
    if (CControlUI* p = accessibleParent(control_)) return interfaceFor(p);
    return windowInterface(control_->getManager());
  }
  int childCount() const override {
    // A chart's children are its drawn parts, which are no controls, so they are counted from
    // accessibleParts() and not from the control tree.
    if (kind() == Role::Chart) return static_cast<int>(control_->accessibleParts().size());
    return static_cast<int>(childrenOf(control_).size());
  }
  QAccessibleInterface* child(int index) const override {
    if (index < 0) return nullptr;
    if (kind() == Role::Chart) {
      if (index >= childCount()) return nullptr;
      // Points are made one at a time as they are asked for. Asking for index 1 first grows the
      // vector to two slots and leaves slot 0 null, so whoever walks points_ must skip nulls.
      if (points_.size() <= static_cast<std::size_t>(index)) points_.resize(static_cast<std::size_t>(index) + 1);
      PointAccessible*& p = points_[static_cast<std::size_t>(index)];
      if (p == nullptr) {
        // child() is const, but the point has to hand its parent back as a non-const pointer,
        // hence the cast.
        p = new PointAccessible(const_cast<ControlAccessible*>(this), control_, index);
        // Registering gives the point to Qt's cache, which owns it from here on. points_ keeps a
        // plain pointer and must not delete it.
        QAccessible::registerAccessibleInterface(p);
      }
      return p;
    }
    const std::vector<CControlUI*> items = childrenOf(control_);
    return static_cast<std::size_t>(index) < items.size() ? interfaceFor(items[static_cast<std::size_t>(index)])
                                                           : nullptr;
  }
  // Compares by pointer, which works because child() returns the same object for the same control
  // each time. The search makes the objects of the children it passes.
  int indexOfChild(const QAccessibleInterface* iface) const override {
    for (int i = 0, n = childCount(); i < n; ++i)
      if (child(i) == iface) return i;
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = 0, n = childCount(); i < n; ++i) {
      QAccessibleInterface* c = child(i);
      // A chart gives no child here: its points all report the chart's own rectangle, so a
      // position cannot tell one from another.
      if (c != nullptr && c->rect().contains(x, y) && kind() != Role::Chart) return c;
    }
    return nullptr;
  }

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name: return toQString(nameOf(control_));
      case QAccessible::Description: return toQString(descriptionOf(control_));
      case QAccessible::Help: return toQString(control_->getToolTip());
      case QAccessible::Value: return value();
      default: return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}

  // The control's position is relative to the host widget, while clients expect screen
  // coordinates. Only the corner is mapped; the size is the plain difference, so left 10 and right
  // 110 give a width of 100.
  QRect rect() const override {
    detail::HostWidget* host = hostOf(control_);
    const TRect& r = control_->getPos();
    if (host == nullptr) return {};
    const QPoint topLeft = host->mapToGlobal(QPoint(r.left, r.top));
    return QRect(topLeft, QSize(r.right - r.left, r.bottom - r.top));
  }
  QAccessible::Role role() const override { return qtRole(kind()); }

  QAccessible::State state() const override {
    QAccessible::State s;
    const Role r = kind();
    CPaintManagerUI* pm = control_->getManager();
    // Either cause is enough: a disabled control or ancestor, or a window that takes no input. The
    // controls of a window whose dialog is running therefore read as disabled, which matches what
    // later() refuses.
    if (!enabledInTree(control_) || !windowTakesInput(control_)) s.disabled = true;
    detail::HostWidget* host = hostOf(control_);
    if (!control_->isShownInTree() || host == nullptr || !host->isVisible()) s.invisible = true;
    const bool tabStop = (control_->getControlFlags() & UIFLAG_TABSTOP) != 0;
    // These roles count as focusable even without the tab stop flag.
    s.focusable = tabStop || r == Role::ListItem || r == Role::Edit || r == Role::PushButton ||
                  r == Role::CheckBox || r == Role::RadioButton || r == Role::ComboBox;
    // The focus may sit on an inner part that is not exposed by itself. It is then credited to the
    // control that part is read as, the same mapping focusMoved() and focusChild() use.
    if (pm != nullptr && pm->getFocus() != nullptr && visibleAncestor(pm->getFocus()) == control_) s.focused = true;
    if (auto* option = as<COptionUI>(control_); option != nullptr && (r == Role::CheckBox || r == Role::RadioButton)) {
      s.checkable = true;
      s.checked = option->isSelected();
    }
    if (r == Role::ListItem) {
      s.selectable = true;
      if (auto* item = static_cast<IListItemUI*>(control_->getInterface("ListItem"))) s.selected = item->isSelected();
    }
    // Reached for edits that have no native line edit standing directly in the window, such as one
    // inside a list item; the others are answered by Qt's own object.
    if (r == Role::Edit) {
      auto* edit = as<CEditUI>(control_);
      s.editable = edit != nullptr && !edit->isReadOnly();
      s.readOnly = edit != nullptr && edit->isReadOnly();
      s.passwordEdit = edit != nullptr && edit->isPasswordMode();
    }
    if (r == Role::ComboBox) s.hasPopup = true;
    if (r == Role::PushButton && control_->isPushed()) s.pressed = true;
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The casts to the exact base matter: with several bases each one lies at a different address
    // inside the object, and the caller turns the void pointer back into that base without any
    // further conversion.
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    if (type == QAccessible::ValueInterface && kind() == Role::ProgressBar)
      return static_cast<QAccessibleValueInterface*>(this);
    return nullptr;
  }

  // Actions.
  QStringList actionNames() const override {
    // doAction() refuses a name that is not in the list for the control's role, so an action added
    // there has to be named here too.
    switch (kind()) {
      case Role::PushButton: return {pressAction(), showMenuAction(), setFocusAction()};
      case Role::CheckBox:
      case Role::RadioButton: return {toggleAction(), pressAction(), setFocusAction()};
      case Role::ComboBox: return {showMenuAction(), pressAction(), setFocusAction()};
      case Role::ListItem: return {pressAction(), activateAction()};
      case Role::Edit:
      case Role::List:
      case Role::Chart: return {setFocusAction()};
      default: return {};
    }
  }
  // Supplies wording for the two actions whose effect differs from Qt's usual meaning and leaves
  // the rest to Qt's own descriptions.
  QString localizedActionDescription(const QString& name) const override {
    if (name == activateAction()) return QStringLiteral("Open the item, as a double click does");
    if (name == showMenuAction() && kind() == Role::PushButton)
      return QStringLiteral("As a right click does (a key button clears its key)");
    return QAccessibleActionInterface::localizedActionDescription(name);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
  void doAction(const QString& name) override {
    // A name this role does not offer is dropped here, so the branches below need not check again
    // which names suit which role.
    if (!actionNames().contains(name)) return;
    if (name == setFocusAction()) {
      later(control_, [](CControlUI* c) {
        c->setFocus();
        // The toolkit's focus alone would not bring typed keys to the line edit, so the Qt widget
        // is given the focus as well.
        if (auto* edit = as<CEditUI>(c); edit != nullptr && edit->nativeWidget() != nullptr)
          edit->nativeWidget()->setFocus(Qt::OtherFocusReason);
      });
    } else if (kind() == Role::ListItem) {
      // Decided now and captured as a flag, because the name is a reference that belongs to the
      // client's call and may be gone when the action runs. As a list item offers two actions, not
      // activating means pressing.
      const bool activate = name == activateAction();
      later(control_, [activate](CControlUI* c) {
        // Looked up again when the action runs, since the item is only known to exist at that
        // point.
        auto* item = static_cast<IListItemUI*>(c->getInterface("ListItem"));
        if (item == nullptr) return;
        if (activate) {
          c->getManager()->sendNotify(c, "itemactivate");
        } else if (IListOwnerUI* owner = item->getOwner()) {
          // Pressing selects the item through its owner. The second argument is false for an item
          // whose parent is a drop list and true for one in a plain list.
          owner->selectItem(item->getIndex(), as<CComboUI>(c->getParent()) == nullptr);
        }
      });
    } else if (name == showMenuAction() && kind() == Role::PushButton) {
      later(control_, [](CControlUI* c) { c->getManager()->sendNotify(c, "rclick"); });
    } else {
      // Everything left is what a click does: pressing, toggling, and showing the menu of a combo
      // box, which opens by being activated.
      later(control_, [](CControlUI* c) { c->activate(); });
    }
  }
  static QString activateAction() { return QStringLiteral("Activate"); }

  // The progress bar's value.
  QVariant currentValue() const override {
    // A control that is no progress bar gives an invalid QVariant here. interface_cast() already
    // keeps clients from asking, but valueChanged() calls this directly.
    auto* bar = as<CProgressUI>(control_);
    return bar != nullptr ? QVariant(bar->getValue()) : QVariant();
  }
  void setCurrentValue(const QVariant&) override {}
  QVariant maximumValue() const override {
    auto* bar = as<CProgressUI>(control_);
    return bar != nullptr ? QVariant(bar->getMaxValue()) : QVariant();
  }
  QVariant minimumValue() const override {
    auto* bar = as<CProgressUI>(control_);
    return bar != nullptr ? QVariant(bar->getMinValue()) : QVariant();
  }
  QVariant minimumStepSize() const override { return QVariant(1); }

 private:
  QString value() const {
    switch (kind()) {
      case Role::Edit: {
        auto* edit = as<CEditUI>(control_);
        // The text of a password edit is not given out: the result is a star for each unit of the
        // text's size, so a size of 4 gives four stars.
        if (edit != nullptr && edit->isPasswordMode()) return QString(static_cast<int>(edit->getText().size()), '*');
        return toQString(control_->getText());
      }
      case Role::ComboBox: return toQString(control_->getText());
      case Role::ProgressBar:
        if (auto* bar = as<CProgressUI>(control_)) return QString::number(bar->getValue());
        return {};
      case Role::List: {
        auto* owner = static_cast<IListOwnerUI*>(control_->getInterface("IListOwner"));
        auto* box = as<CContainerUI>(control_);
        // With nothing chosen the index is negative, and the value is empty instead of a lookup
        // with a bad index.
        if (owner == nullptr || box == nullptr || owner->getCurSel() < 0) return {};
        // A list's value is the name of its chosen item, so with \"Doom\" selected the list reads
        // \"Doom\". Names come from nameOf(), so a row made of several controls gives its composed
        // text.
        return toQString(nameOf(box->getItemAt(owner->getCurSel())));
      }
      default: return {};
    }
  }

  CControlUI* control_;
  // Mutable because child(), a const method, fills it on demand. Qt's cache owns the points;
  // controlGone() has them deleted.
  mutable std::vector<PointAccessible*> points_;
};

// An edit's own line edit, when it has one, is what a screen reader reads
// and types into: Qt's object of it offers the whole text interface. Its
// parent is the window, so only an edit that stands in the window itself
// is read through it.
QWidget* nativeEdit(CControlUI* c) {
  auto* edit = as<CEditUI>(c);
  // An edit in a list row has an accessible parent, so it gets null here and a ControlAccessible
  // under its row instead.
  if (edit == nullptr || accessibleParent(c) != nullptr) return nullptr;
  return edit->nativeWidget();
}

QAccessibleInterface* nativeEditInterface(CControlUI* c) {
  QWidget* w = nativeEdit(c);
  if (w == nullptr) return nullptr;
  const QString name = toQString(nameOf(c));
  // Written only when it differs, because setting the name makes Qt announce a name change, and
  // this runs on every lookup. Refreshing here means the widget has the current name whenever a
  // client reaches it.
  if (w->accessibleName() != name) w->setAccessibleName(name);
  const QString description = toQString(descriptionOf(c));
  if (w->accessibleDescription() != description) w->setAccessibleDescription(description);
  return QAccessible::queryAccessibleInterface(w);
}

// Tries the native line edit, then an object made earlier, and makes a new one last. An edit
// answered by its line edit gets no registry entry here, so existing() does not find it and
// alive() is false for it.
QAccessibleInterface* interfaceFor(CControlUI* c) {
  if (c == nullptr) return nullptr;
  if (QAccessibleInterface* native = nativeEditInterface(c)) return native;
  auto it = registry().find(c);
  if (it != registry().end()) return it->second;
  auto* iface = new ControlAccessible(c);
  QAccessible::registerAccessibleInterface(iface);
  return iface;
}

// Looks an object up without making one. The change notices use it so that a control no client has
// asked about costs one map lookup and sends nothing.
ControlAccessible* existing(const CControlUI* c) {
  auto it = registry().find(c);
  return it != registry().end() ? it->second : nullptr;
}

// The host widget's object, whose children are the toolkit's controls and not Qt's child widgets.
// The child list is built again on each call, so hidden or added controls show at once. A window
// that has an owner reports itself as a dialog.
class WindowAccessible : public QAccessibleWidget {
 public:
  explicit WindowAccessible(detail::HostWidget* host)
      : QAccessibleWidget(host, host->window() != nullptr && host->window()->getOwner() != nullptr
                                    ? QAccessible::Dialog
                                    : QAccessible::Window) {}

  CControlUI* root() const {
    // The static cast holds because factory() makes this class for HostWidget objects and nothing
    // else.
    CPaintManagerUI* pm = static_cast<detail::HostWidget*>(widget())->manager();
    return pm != nullptr ? pm->getRoot() : nullptr;
  }
  int childCount() const override { return static_cast<int>(windowChildren(root()).size()); }
  QAccessibleInterface* child(int index) const override {
    const std::vector<CControlUI*> items = windowChildren(root());
    return index >= 0 && static_cast<std::size_t>(index) < items.size()
               ? interfaceFor(items[static_cast<std::size_t>(index)])
               : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* iface) const override {
    const std::vector<CControlUI*> items = windowChildren(root());
    for (std::size_t i = 0; i < items.size(); ++i)
      if (interfaceFor(items[i]) == iface) return static_cast<int>(i);
    return -1;
  }
  // Goes through all the children and keeps the last hit, where ControlAccessible::childAt() stops
  // at the first.
  QAccessibleInterface* childAt(int x, int y) const override {
    QAccessibleInterface* found = nullptr;
    for (CControlUI* c : windowChildren(root())) {
      QAccessibleInterface* iface = interfaceFor(c);
      // Later controls are drawn over earlier ones.
      if (iface != nullptr && iface->rect().contains(x, y)) found = iface;
    }
    return found;
  }
  QAccessibleInterface* focusChild() const override {
    CPaintManagerUI* pm = static_cast<detail::HostWidget*>(widget())->manager();
    if (pm == nullptr) return nullptr;
    // Null when the focus has no control that a screen reader can see. Otherwise the object is
    // made if need be, so the client can follow the focus to a control it has not asked about.
    CControlUI* focus = visibleAncestor(pm->getFocus());
    return focus != nullptr ? interfaceFor(focus) : nullptr;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return widget()->windowTitle();
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
  // Qt asks this for every kind of object. Returning null for anything but a host widget lets Qt
  // go on to its other factories and its built-in objects.
  if (auto* host = dynamic_cast<detail::HostWidget*>(object)) return new WindowAccessible(host);
  return nullptr;
}

void send(QAccessibleInterface* iface, QAccessible::Event type) {
  // Lets callers pass the result of a lookup straight on, for example that of windowInterface(),
  // which is null for a window without a host.
  if (iface == nullptr) return;
  QAccessibleEvent event(iface, type);
  deliver(&event);
}

// The list item a control sits in, or the control.
CControlUI* readAs(CControlUI* c) {
  CControlUI* v = visibleAncestor(c);
  return v != nullptr ? v : c;
}

}  // namespace

namespace testing {
void setEventObserver(EventObserver observer) { g_observer = observer; }
}  // namespace testing

// May be called more than once; after the first call the flag makes it return without installing
// the factory again.
void install() {
  static bool done = false;
  if (done) return;
  done = true;
  QAccessible::installFactory(factory);
}

void focusMoved(CPaintManagerUI& manager, CControlUI* focus) {
  if (!listening()) return;
  CControlUI* target = visibleAncestor(focus);
  if (target == nullptr) return;
  // A line edit's own focus is announced by Qt.
  if (nativeEdit(target) != nullptr) return;
  // A target that belongs to another manager, or no longer to any, is not announced as this
  // window's focus.
  if (target->getManager() != &manager) return;
  // Unlike the change notices, this makes the object when there is none: the client has to learn
  // where the focus went even if it has never seen that control.
  send(interfaceFor(target), QAccessible::Focus);
}

void nameChanged(CControlUI* control) {
  if (!listening() || control == nullptr) return;
  // The notice goes to the object the control is read as, so a label inside a list row announces
  // the row's name, which is composed from such labels.
  if (ControlAccessible* iface = existing(readAs(control))) send(iface, QAccessible::NameChanged);
}

void textChanged(CControlUI* control) {
  if (!listening() || control == nullptr) return;
  ControlAccessible* iface = existing(readAs(control));
  if (iface == nullptr) return;
  // An edit's text is its value; its name stays.
  if (iface->kind() != Role::Edit) send(iface, QAccessible::NameChanged);
  if (iface->kind() == Role::ComboBox || iface->kind() == Role::Edit) {
    QAccessibleValueChangeEvent event(iface, iface->text(QAccessible::Value));
    deliver(&event);
  }
}

void stateChanged(CControlUI* control) {
  if (!listening() || control == nullptr) return;
  ControlAccessible* iface = existing(control);
  if (iface == nullptr) return;
  // These bits say which states may have changed, not their new values; a client reads the values
  // from state(). The caller does not tell which one it was, so all three are marked.
  QAccessible::State changed;
  changed.checked = true;
  changed.selected = true;
  changed.disabled = true;
  QAccessibleStateChangeEvent event(iface, changed);
  deliver(&event);
}

void valueChanged(CControlUI* control) {
  if (!listening() || control == nullptr) return;
  ControlAccessible* iface = existing(control);
  if (iface == nullptr) return;
  // Uses currentValue() and not the value text, so for a progress bar the event carries the number
  // itself.
  QAccessibleValueChangeEvent event(iface, iface->currentValue());
  deliver(&event);
}

// Sends up to two notices: the item's state, and the value of the list that holds it, because the
// list's value is the name of the chosen item. Each is sent only if that object exists.
void selectionChanged(CControlUI* item) {
  if (!listening() || item == nullptr) return;
  stateChanged(item);
  if (CControlUI* list = accessibleParent(item)) {
    if (ControlAccessible* iface = existing(list)) {
      QAccessibleValueChangeEvent event(iface, iface->text(QAccessible::Value));
      deliver(&event);
    }
  }
}

void treeChanged(CPaintManagerUI& manager) {
  if (!listening() || manager.host() == nullptr) return;
  // One notice for all the changes of one pass of the event loop.
  static std::unordered_set<detail::HostWidget*> pending;
  detail::HostWidget* host = manager.host();
  // insert() reports false when a notice for this host is already waiting, so ten controls shown
  // in a row lead to one timer and one event.
  if (!pending.insert(host).second) return;
  // Becomes null if the host is destroyed before the timer fires. The raw pointer is captured
  // beside it only as the key for the set.
  QPointer<detail::HostWidget> guard(host);
  QTimer::singleShot(0, [host, guard] {
    // Erased before anything else, even if the host is gone. Otherwise later changes would find
    // the key and be dropped, also for a new host that happened to get the same address.
    pending.erase(host);
    if (guard.isNull()) return;
    send(QAccessible::queryAccessibleInterface(guard.data()), QAccessible::ObjectReorder);
  });
}

// Does not ask listening(): objects made for a client must go with their control even if that
// client has left since. It is cheap when no object was ever made.
void controlGone(CControlUI* control) {
  if (registry().empty()) return;
  ControlAccessible* iface = existing(control);
  if (iface == nullptr) return;
  // A chart's points first: they refer to it.
  for (PointAccessible* p : iface->points())
    if (p != nullptr) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(p));
  // Deleting through Qt's cache also drops the object's id and runs its destructor, which takes
  // the control out of the registry. From then on alive() is false and actions still waiting do
  // nothing.
  QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

void windowOpened(CPaintManagerUI& manager, bool dialog) {
  if (!listening()) return;
  // Only a dialog is announced here; for other windows the call does nothing.
  if (dialog) send(windowInterface(&manager), QAccessible::DialogStart);
}

}  // namespace tk::accessible
