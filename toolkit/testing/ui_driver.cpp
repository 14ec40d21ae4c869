#include "toolkit/testing/ui_driver.h"
#include <stdlib.h>
#include <filesystem>
#include <cstdlib>

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPixmap>
#include <QWidget>

#include "toolkit/application.h"
#include "toolkit/builder.h"
#include "toolkit/detail/host_widget.h"
#include "toolkit/edit.h"
#include "toolkit/list.h"
#include "toolkit/skin_archive.h"

namespace tk::testing {

namespace {

TPoint centreOf(CControlUI* c) {
  if (CPaintManagerUI* pm = c->getManager()) pm->updateLayout();
  const TRect& r = c->getPos();
  return TPoint{r.left + r.width() / 2, r.top + r.height() / 2};
}

int qtKeyFor(QChar ch) {
  ushort u = ch.toUpper().unicode();
  if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z')) return u;
  if (u == ' ') return Qt::Key_Space;
  return 0;
}

}  // namespace

UiDriver::UiDriver() {
  ensureApplication();
  setLayoutErrorPolicy(LayoutErrorPolicy::Throw);
  setModalHook(this);
  setDialogProvider(this);
  if (const char* previous = std::getenv("XDG_CONFIG_HOME")) {
    hadConfigHome_ = true;
    previousConfigHome_ = previous;
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "korvex-ui-config-XXXXXX").string();
  if (::mkdtemp(pattern.data()) != nullptr) {
    configHome_ = pattern;
    ::setenv("XDG_CONFIG_HOME", configHome_.c_str(), 1);
  }
}

UiDriver::~UiDriver() {
  setModalHook(nullptr);
  setDialogProvider(nullptr);
  if (!configHome_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(configHome_, ignored);
    if (hadConfigHome_) {
      ::setenv("XDG_CONFIG_HOME", previousConfigHome_.c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
  }
}

bool UiDriver::useSkinFolder(const std::string& folder) { return registerSkinFolder(folder); }

CControlUI* UiDriver::find(WindowImplBase& window, std::string_view name) {
  CControlUI* c = window.getPaintManager().findControl(name);
  if (c == nullptr) ADD_FAILURE() << "window " << window.getWindowClassName() << " has no control named " << name;
  return c;
}

void UiDriver::click(CControlUI* c) {
  if (c == nullptr || c->getManager() == nullptr) return ADD_FAILURE() << "click on a missing control";
  CPaintManagerUI* pm = c->getManager();
  TPoint pt = centreOf(c);
  pm->mouseMove(pt, 0);
  pm->mouseDown(pt, MK_LBUTTON, false, false);
  pm->mouseUp(pt, 0, false);
  processEvents();
}
void UiDriver::click(WindowImplBase& w, std::string_view name) { click(find(w, name)); }

void UiDriver::rightClick(CControlUI* c) {
  if (c == nullptr || c->getManager() == nullptr) return ADD_FAILURE() << "right click on a missing control";
  CPaintManagerUI* pm = c->getManager();
  TPoint pt = centreOf(c);
  pm->mouseMove(pt, 0);
  pm->mouseDown(pt, MK_RBUTTON, true, false);
  pm->mouseUp(pt, 0, true);
  processEvents();
}
void UiDriver::rightClick(WindowImplBase& w, std::string_view name) { rightClick(find(w, name)); }

void UiDriver::doubleClick(CControlUI* c) {
  if (c == nullptr || c->getManager() == nullptr) return ADD_FAILURE() << "double click on a missing control";
  CPaintManagerUI* pm = c->getManager();
  TPoint pt = centreOf(c);
  pm->mouseMove(pt, 0);
  pm->mouseDown(pt, MK_LBUTTON, false, false);
  pm->mouseUp(pt, 0, false);
  pm->mouseDown(pt, MK_LBUTTON, false, true);
  pm->mouseUp(pt, 0, false);
  processEvents();
}
void UiDriver::doubleClick(WindowImplBase& w, std::string_view name) { doubleClick(find(w, name)); }

void UiDriver::hover(CControlUI* c) {
  if (c == nullptr || c->getManager() == nullptr) return ADD_FAILURE() << "hover over a missing control";
  c->getManager()->mouseMove(centreOf(c), 0);
  processEvents();
}

void UiDriver::wheel(CControlUI* c, int steps) {
  if (c == nullptr || c->getManager() == nullptr) return ADD_FAILURE() << "wheel over a missing control";
  TPoint pt = centreOf(c);
  int n = steps < 0 ? -steps : steps;
  for (int i = 0; i < n; ++i) c->getManager()->mouseWheel(pt, steps > 0 ? 120 : -120, 0);
  processEvents();
}

void UiDriver::mouseDown(WindowImplBase& w, TPoint pt, bool right) {
  w.getPaintManager().mouseDown(pt, right ? MK_RBUTTON : MK_LBUTTON, right, false);
}
void UiDriver::mouseMove(WindowImplBase& w, TPoint pt) {
  auto& pm = w.getPaintManager();
  pm.mouseMove(pt, pm.getCapture() ? MK_LBUTTON : 0);
}
void UiDriver::mouseUp(WindowImplBase& w, TPoint pt, bool right) { w.getPaintManager().mouseUp(pt, 0, right); }

void UiDriver::drag(WindowImplBase& w, TPoint from, TPoint to, int steps) {
  auto& pm = w.getPaintManager();
  pm.mouseMove(from, 0);
  pm.mouseDown(from, MK_LBUTTON, false, false);
  const int n = steps < 1 ? 1 : steps;
  for (int i = 1; i <= n; ++i) {
    pm.mouseMove(TPoint{from.x + (to.x - from.x) * i / n, from.y + (to.y - from.y) * i / n}, MK_LBUTTON);
  }
  pm.mouseUp(to, 0, false);
  processEvents();
}

void UiDriver::desktopKey(WindowImplBase& w, std::uint32_t xKeyCode, bool release) {
  QWidget* host = w.getPaintManager().host();
  if (host == nullptr) return ADD_FAILURE() << "a key for a window that is not shown";
  // The modifiers held so far, as the desktop reports them with a key.
  Qt::KeyboardModifiers held;
  if (isKeyDown(VK_SHIFT)) held |= Qt::ShiftModifier;
  if (isKeyDown(VK_CONTROL)) held |= Qt::ControlModifier;
  if (isKeyDown(0x12)) held |= Qt::AltModifier;
  QKeyEvent e(release ? QEvent::KeyRelease : QEvent::KeyPress, 0, held, xKeyCode, 0, 0);
  QApplication::sendEvent(host, &e);
  processEvents();
}

void UiDriver::desktopButton(WindowImplBase& w, TPoint pt, int button, bool release) {
  QWidget* host = w.getPaintManager().host();
  if (host == nullptr) return ADD_FAILURE() << "a button for a window that is not shown";
  const Qt::MouseButton b = button == 2 ? Qt::RightButton : button == 3 ? Qt::MiddleButton : Qt::LeftButton;
  const QPointF local(pt.x, pt.y);
  QMouseEvent e(release ? QEvent::MouseButtonRelease : QEvent::MouseButtonPress, local, host->mapToGlobal(local), b,
                release ? Qt::NoButton : b, Qt::NoModifier);
  QApplication::sendEvent(host, &e);
  processEvents();
}

void UiDriver::desktopWheel(WindowImplBase& w, TPoint pt, int steps) {
  QWidget* host = w.getPaintManager().host();
  if (host == nullptr) return ADD_FAILURE() << "a wheel for a window that is not shown";
  const QPointF local(pt.x, pt.y);
  QWheelEvent e(local, host->mapToGlobal(local), QPoint(), QPoint(0, 120 * steps), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(host, &e);
  processEvents();
}

void UiDriver::type(CControlUI* c, std::string_view text) {
  auto* edit = as<CEditUI>(c);
  if (edit == nullptr) return ADD_FAILURE() << "type into a control that is not an edit";
  QWidget* native = edit->nativeWidget();
  if (native == nullptr) return ADD_FAILURE() << "edit " << edit->getName() << " is not in a shown window";
  edit->setFocus();
  for (QChar ch : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))) {
    QKeyEvent press(QEvent::KeyPress, qtKeyFor(ch), Qt::NoModifier, QString(ch));
    QApplication::sendEvent(native, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKeyFor(ch), Qt::NoModifier, QString(ch));
    QApplication::sendEvent(native, &release);
  }
  processEvents();
}
void UiDriver::type(WindowImplBase& w, std::string_view name, std::string_view text) { type(find(w, name), text); }

void UiDriver::leave(CControlUI* c) {
  if (c == nullptr || c->getManager() == nullptr) return ADD_FAILURE() << "leave a missing control";
  if (c->getManager()->getFocus() != c) c->setFocus();
  c->getManager()->killFocus();
  processEvents();
}
void UiDriver::leave(WindowImplBase& w, std::string_view name) { leave(find(w, name)); }

void UiDriver::pressKey(WindowImplBase& w, std::uint32_t vk) {
  unsigned modifiers = 0;
  if (isKeyDown(VK_SHIFT)) modifiers |= MK_SHIFT;
  if (isKeyDown(VK_CONTROL)) modifiers |= MK_CONTROL;
  if (isKeyDown(0x12)) modifiers |= MK_ALT;
  w.onKeyDown(vk, modifiers);
  processEvents();
}

bool UiDriver::selectItem(CControlUI* list, int index) {
  if (list == nullptr) {
    ADD_FAILURE() << "select in a missing list";
    return false;
  }
  auto* owner = static_cast<IListOwnerUI*>(list->getInterface("IListOwner"));
  if (owner == nullptr) {
    ADD_FAILURE() << list->getName() << " is not a list";
    return false;
  }
  bool ok = owner->selectItem(index, false);
  processEvents();
  return ok;
}
bool UiDriver::selectItem(WindowImplBase& w, std::string_view name, int index) {
  return selectItem(find(w, name), index);
}

void UiDriver::expectDialog(std::string className, int answer) {
  expected_.push_back({std::move(className), [answer](WindowImplBase& w) { w.close(answer); }});
}

void UiDriver::expectDialog(std::string className, std::function<void(WindowImplBase&)> action) {
  expected_.push_back({std::move(className), std::move(action)});
}

void UiDriver::onModalStart(WindowImplBase& w) {
  std::string cls = w.getWindowClassName();
  seen_.push_back(cls);
  if (expected_.empty() || expected_.front().className != cls) {
    unexpected_.push_back(cls);
    ADD_FAILURE() << "unexpected modal window " << cls
                  << (expected_.empty() ? std::string() : " (expected " + expected_.front().className + ")");
    w.close(0);
    return;
  }
  Expected e = std::move(expected_.front());
  expected_.pop_front();
  e.action(w);
}

void UiDriver::answerOpenFile(std::optional<std::string> path) { openAnswers_.push_back(std::move(path)); }
void UiDriver::answerSaveFile(std::optional<std::string> path) { saveAnswers_.push_back(std::move(path)); }

std::optional<std::string> UiDriver::openFile(WindowImplBase*, const FileDialogRequest& request) {
  fileRequests_.push_back(request);
  if (openAnswers_.empty()) {
    ADD_FAILURE() << "an open-file dialog nobody answers: " << request.title;
    return std::nullopt;
  }
  auto a = openAnswers_.front();
  openAnswers_.pop_front();
  return a;
}

std::optional<std::string> UiDriver::saveFile(WindowImplBase*, const FileDialogRequest& request) {
  fileRequests_.push_back(request);
  if (saveAnswers_.empty()) {
    ADD_FAILURE() << "a save-file dialog nobody answers: " << request.title;
    return std::nullopt;
  }
  auto a = saveAnswers_.front();
  saveAnswers_.pop_front();
  return a;
}

bool UiDriver::openUrl(const std::string& url) {
  openedUrls_.push_back(url);
  return true;
}

void UiDriver::processEvents() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
  }
}

bool UiDriver::waitFor(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!condition()) {
    if (t.elapsed() > timeoutMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

bool UiDriver::renderToPng(WindowImplBase& w, const std::string& path) {
  QWidget* host = w.getPaintManager().host();
  if (host == nullptr) return false;
  w.getPaintManager().updateLayout();
  QPixmap pix = host->grab();
  return !pix.isNull() && pix.save(QString::fromStdString(path), "PNG");
}

}  // namespace tk::testing
