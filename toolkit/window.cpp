#include "toolkit/window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "toolkit/accessible.h"
#include "toolkit/detail/dispatcher.h"
#include "toolkit/detail/host_widget.h"
#include "toolkit/detail/resources.h"
#include "toolkit/detail/stale_keys.h"
#include "toolkit/modal_hook.h"

namespace tk {

namespace {

const QEvent::Type kPostedType = static_cast<QEvent::Type>(QEvent::registerEventType());

struct PostedMessage : QEvent {
  PostedMessage(WindowId w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp, bool close)
      : QEvent(kPostedType), window(w), msg(m), wParam(wp), lParam(lp), closeRequest(close) {}
  WindowId window;
  std::uint32_t msg;
  std::uintptr_t wParam;
  std::intptr_t lParam;
  bool closeRequest;
};

// Touched on the UI thread only.
std::unordered_map<WindowId, WindowImplBase*>& registry() {
  static std::unordered_map<WindowId, WindowImplBase*> r;
  return r;
}
std::atomic<WindowId> g_nextId{1};
ModalHook* g_modalHook = nullptr;
int g_openDialogs = 0;  // UI thread only

class Dispatcher : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() != kPostedType) return QObject::event(e);
    auto* m = static_cast<PostedMessage*>(e);
    WindowImplBase* w = findWindow(m->window);
    if (w == nullptr) return true;  // the window has closed: dropped
    if (m->closeRequest)
      w->processCloseRequest(static_cast<int>(m->wParam));
    else
      w->sendMessage(m->msg, m->wParam, m->lParam);
    return true;
  }
};

// The receiver is read by posting threads and cleared by the UI thread at
// teardown. Posting holds the lock for the whole post, so once teardown has
// cleared the pointer no thread can still be handing an event to a receiver
// (or an application) that is being destroyed.
std::mutex g_dispatcherLock;
Dispatcher* g_dispatcher = nullptr;

bool postInternal(WindowId window, std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam, bool close) {
  if (window == kNoWindow) return false;
  std::lock_guard lock(g_dispatcherLock);
  if (g_dispatcher == nullptr) return false;
  QCoreApplication::postEvent(g_dispatcher, new PostedMessage(window, msg, wParam, lParam, close));
  return true;
}

}  // namespace

namespace detail {
void ensureDispatcher() {
  if (QCoreApplication::instance() == nullptr) return;
  {
    std::lock_guard lock(g_dispatcherLock);
    if (g_dispatcher != nullptr) return;
  }
  installKeyStateTracker();
  installStaleKeyFilter();
  auto* d = new Dispatcher();
  // Ends with the application.
  QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] {
    std::lock_guard lock(g_dispatcherLock);
    g_dispatcher = nullptr;
  });
  std::lock_guard lock(g_dispatcherLock);
  g_dispatcher = d;
}
void destroyDispatcher() {
  Dispatcher* d = nullptr;
  {
    std::lock_guard lock(g_dispatcherLock);
    d = std::exchange(g_dispatcher, nullptr);
  }
  // No post can reach it now; messages already queued go with it.
  delete d;
}
}  // namespace detail

void setModalHook(ModalHook* hook) { g_modalHook = hook; }

int WindowImplBase::openDialogCount() { return g_openDialogs; }
ModalHook* modalHook() { return g_modalHook; }

bool postMessage(WindowId window, std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam) {
  return postInternal(window, uMsg, wParam, lParam, false);
}

WindowImplBase* findWindow(WindowId window) {
  auto it = registry().find(window);
  return it == registry().end() ? nullptr : it->second;
}

struct WindowImplBase::Native {
  std::unique_ptr<detail::HostWidget> host;
  std::map<unsigned, std::unique_ptr<QTimer>> timers;
  QEventLoop* loop = nullptr;
  int ownedModals = 0;  // modal windows of this owner running now
};

WindowImplBase::WindowImplBase() : pm_(std::make_unique<CPaintManagerUI>()), native_(std::make_unique<Native>()) {
  pm_->setWindow(this);
}

WindowImplBase::~WindowImplBase() {
  if (created_ && !closed_) finishClose();
  for (auto& [id, t] : native_->timers) t->stop();
  native_->timers.clear();
  // Controls go first: edits remove their native parts from the widget.
  pm_.reset();
  if (native_->host) {
    if (closedNativeId_ != 0) detail::forgetWindow(closedNativeId_);
    native_->host->detach();
    native_->host.reset();
  }
}

std::intptr_t WindowImplBase::handleMessage(std::uint32_t, std::uintptr_t, std::intptr_t) { return 0; }

std::string WindowImplBase::windowTitle() const {
  if (CControlUI* c = pm_->findControl(pm_->getTitleControl())) {
    const std::string text = c->getText();
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos) return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  }
  return name_.empty() ? getWindowClassName() : name_;
}

void WindowImplBase::updateTitle() {
  if (native_->host) native_->host->setWindowTitle(detail::toQString(windowTitle()));
}

void WindowImplBase::notify(TNotifyUI& msg) {
  if (msg.type == "click") {
    const std::string& n = msg.senderName;
    if (n == "closebtn") {
      close(IDOK);
    } else if (n == "minbtn" && native_->host) {
      native_->host->showMinimized();
    }
  }
}

std::intptr_t WindowImplBase::messageHandler(std::uint32_t, std::uintptr_t, std::intptr_t, bool& handled) {
  handled = false;
  return 0;
}

CControlUI* WindowImplBase::createControl(std::string_view) { return nullptr; }

bool WindowImplBase::create(WindowImplBase* owner, std::string name) {
  if (created_ || QApplication::instance() == nullptr) return false;
  detail::ensureDispatcher();
  owner_ = owner;
  name_ = std::move(name);
  native_->host = std::make_unique<detail::HostWidget>(this, pm_.get());
  auto* host = native_->host.get();
  // An owned window is a dialog to the window manager: kept above its owner
  // and without a task bar entry of its own.
  if (owner_ != nullptr) host->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  host->setObjectName(detail::toQString(getWindowClassName()));
  pm_->setHost(host);
  accessible::install();

  CDialogBuilder builder;
  CControlUI* root = builder.create(getSkinFile(), pm_.get(), this);
  if (root == nullptr) return false;
  pm_->attachDialog(root);
  updateTitle();
  pm_->addNotifier(this);
  pm_->addMessageFilter(this);

  TSize size = pm_->getInitSize();
  if (size.cx <= 0 || size.cy <= 0) size = TSize{400, 300};
  TSize minInfo = pm_->getMinInfo();
  if (minInfo.cx > 0 || minInfo.cy > 0) host->setMinimumSize(minInfo.cx, minInfo.cy);
  TSize maxInfo = pm_->getMaxInfo();
  if (maxInfo.cx > 0 && maxInfo.cy > 0) host->setMaximumSize(maxInfo.cx, maxInfo.cy);
  host->resize(size.cx, size.cy);
  pm_->setClientSize(size);

  id_ = g_nextId.fetch_add(1);
  registry()[id_] = this;
  created_ = true;

  host->winId();
  if (owner_ && owner_->native_->host && host->windowHandle() && owner_->native_->host->windowHandle())
    host->windowHandle()->setTransientParent(owner_->native_->host->windowHandle());
  centerWindow();
  host->show();
  host->activateWindow();
  accessible::windowOpened(*pm_, owner_ != nullptr);
  // The window itself holds the keyboard focus until a control takes it.
  host->setFocus(Qt::OtherFocusReason);
  pm_->updateLayout();
  initWindow();
  pm_->updateLayout();
  return true;
}

int WindowImplBase::showModal() {
  if (!created_ || closed_) return result_;
  QPointer<detail::HostWidget> ownerHost;
  if (owner_ && owner_->native_->host) {
    ownerHost = owner_->native_->host.get();
    owner_->disableForOwnedModal();
  }
  QEventLoop loop;
  native_->loop = &loop;
  const bool dialog = owner_ != nullptr;
  if (dialog) ++g_openDialogs;
  if (g_modalHook != nullptr) {
    QTimer::singleShot(0, native_->host.get(), [this] {
      if (g_modalHook != nullptr && !closed_) g_modalHook->onModalStart(*this);
    });
  }
  if (!closed_) loop.exec();
  if (dialog) --g_openDialogs;
  native_->loop = nullptr;
  if (ownerHost) owner_->enableAfterOwnedModal();
  return result_;
}

void WindowImplBase::noteClosedForKeys() {
  // Presses the desktop still gives this window reach no other one.
  if (native_->host->windowHandle() == nullptr) return;
  closedNativeId_ = static_cast<std::uintptr_t>(native_->host->winId());
  detail::noteWindowClosed(closedNativeId_);
}

void WindowImplBase::disableForOwnedModal() {
  if (native_->ownedModals++ > 0 || !native_->host) return;
  pm_->holdFocusForModal();
  native_->host->setEnabled(false);
}

void WindowImplBase::enableAfterOwnedModal() {
  if (native_->ownedModals == 0 || --native_->ownedModals > 0 || !native_->host) return;
  native_->host->setEnabled(true);
  native_->host->activateWindow();
  pm_->restoreFocusAfterModal();
}

void WindowImplBase::showWindow(bool show) {
  if (!native_->host || closed_) return;
  native_->host->setVisible(show);
}

void WindowImplBase::close(int code) {
  if (!created_ || closed_) return;
  if (!postInternal(id_, WM_CLOSE, static_cast<std::uintptr_t>(code), 0, true)) processCloseRequest(code);
}

void WindowImplBase::centerWindow() {
  auto* host = native_->host.get();
  if (host == nullptr) return;
  QRect area;
  if (owner_ && owner_->native_->host && owner_->native_->host->isVisible()) {
    area = owner_->native_->host->frameGeometry();
  } else if (QScreen* s = QGuiApplication::primaryScreen()) {
    area = s->availableGeometry();
  }
  if (area.isEmpty()) return;
  QSize sz = host->size();
  host->move(area.center().x() - sz.width() / 2, area.center().y() - sz.height() / 2);
}

bool WindowImplBase::setTimer(unsigned id, unsigned ms) {
  if (!created_ || closed_) return false;
  auto& slot = native_->timers[id];
  if (!slot) {
    slot = std::make_unique<QTimer>();
    QObject::connect(slot.get(), &QTimer::timeout, [this, id] { fireTimer(id); });
  }
  slot->start(static_cast<int>(std::max(1u, ms)));
  return true;
}

bool WindowImplBase::killTimer(unsigned id) {
  auto it = native_->timers.find(id);
  if (it == native_->timers.end()) return false;
  it->second->stop();
  // The timer may be the one whose tick is running now.
  it->second.release()->deleteLater();
  native_->timers.erase(it);
  return true;
}

bool WindowImplBase::hasTimer(unsigned id) const { return native_->timers.count(id) != 0; }

bool WindowImplBase::fireTimer(unsigned id) {
  if (!hasTimer(id) || closed_) return false;
  sendMessage(WM_TIMER, id, 0);
  return true;
}

std::intptr_t WindowImplBase::sendMessage(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam) {
  std::intptr_t result = 0;
  if (pm_ && pm_->preMessageHandler(uMsg, wParam, lParam, result)) return result;
  return handleMessage(uMsg, wParam, lParam);
}

void WindowImplBase::processCloseRequest(int code) {
  if (closed_) return;
  if (!closeRequested_) {
    closeRequested_ = true;
    result_ = code;
  }
  sendMessage(WM_CLOSE, static_cast<std::uintptr_t>(code), 0);
  finishClose();
}

void WindowImplBase::systemClose() {
  if (!created_ || closed_) return;
  std::intptr_t ignored = 0;
  if (pm_->preMessageHandler(WM_SYSCOMMAND, SC_CLOSE, 0, ignored)) return;
  finishClose();
}

void WindowImplBase::onKeyDown(std::uint32_t vk, unsigned modifiers) {
  if (closed_) return;
  std::intptr_t ignored = 0;
  const auto mods = static_cast<std::intptr_t>(modifiers);
  if (pm_->preMessageHandler(WM_KEYDOWN, vk, mods, ignored)) return;
  pm_->keyDown(vk, modifiers);
  if (closed_) return;
  handleMessage(WM_KEYDOWN, vk, mods);
  if (closed_) return;
  if (vk == VK_ESCAPE) {
    close(IDOK);
  } else if (vk == VK_RETURN && !pm_->getDefaultButton().empty()) {
    // Enter presses the layout's default button, as a click would.
    CControlUI* button = pm_->findControl(pm_->getDefaultButton());
    if (button != nullptr && button->isVisible() && button->isEnabled()) button->activate();
  }
}

void WindowImplBase::finishClose() {
  if (closed_) return;
  closed_ = true;
  registry().erase(id_);
  for (auto& [tid, t] : native_->timers) {
    t->stop();
    t.release()->deleteLater();
  }
  native_->timers.clear();
  if (native_->host) {
    native_->host->closingByRequest = true;
    noteClosedForKeys();
    native_->host->hide();
  }
  if (native_->loop) native_->loop->quit();
}

TRect WindowImplBase::getWindowRect() const {
  if (!native_->host) return {};
  QRect g = native_->host->geometry();
  return TRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void WindowImplBase::moveWindow(TPoint topLeft) {
  if (native_->host) native_->host->move(topLeft.x, topLeft.y);
}

bool WindowImplBase::captionOnScreen(TPoint topLeft) const {
  if (!native_->host) return false;
  // The middle of the caption band, a little below the window's top edge.
  const QPoint caption(topLeft.x + native_->host->width() / 2, topLeft.y + 10);
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen->availableGeometry().contains(caption)) return true;
  }
  return false;
}

void WindowImplBase::resizeClient(TSize size) {
  if (native_->host) native_->host->resize(size.cx, size.cy);
}

void WindowImplBase::reportBindError(std::string_view name, bool wrongKind, std::string_view layoutFile) const {
  const std::string layout = layoutFile.empty() ? getSkinFile() : std::string(layoutFile);
  std::string msg = "layout " + layout + " of window " + getWindowClassName() + ": ";
  msg += wrongKind ? "control '" + std::string(name) + "' is not of the kind the window needs"
                   : "no control named '" + std::string(name) + "'";
  detail::layoutError(msg);
}

}  // namespace tk
