#include "toolkit/detail/host_widget.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>

#include "toolkit/detail/qt_painter.h"
#include "toolkit/detail/resources.h"
#include "toolkit/input.h"
#include "toolkit/window.h"

namespace tk::detail {

namespace {

unsigned keyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  unsigned k = 0;
  if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
  if (buttons & Qt::RightButton) k |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) k |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) k |= MK_SHIFT;
  if (mods & Qt::ControlModifier) k |= MK_CONTROL;
  return k;
}

TPoint toPoint(const QPointF& p) { return TPoint{static_cast<int>(p.x()), static_cast<int>(p.y())}; }

}  // namespace

HostWidget::HostWidget(WindowImplBase* window, CPaintManagerUI* manager)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), window_(window), manager_(manager) {
  setMouseTracking(true);
  setAcceptDrops(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0x1B, 0x1E, 0x24));
  // One palette whether active or not: Qt repaints a whole window on
  // activation when the two differ.
  for (int role = 0; role < QPalette::NColorRoles; ++role) {
    const auto r = static_cast<QPalette::ColorRole>(role);
    pal.setBrush(QPalette::Inactive, r, pal.brush(QPalette::Active, r));
  }
  setPalette(pal);
  setAutoFillBackground(true);
}

HostWidget::~HostWidget() = default;

void HostWidget::paintEvent(QPaintEvent* e) {
  if (manager_ == nullptr) return;
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  QtPainter painter(p, *manager_);
  QRect r = e->rect();
  manager_->paint(painter, TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
}

int HostWidget::sizeBoxEdges(QPoint p) const {
  if (manager_ == nullptr) return 0;
  TRect box = manager_->getSizeBox();
  int edges = 0;
  if (box.left > 0 && p.x() < box.left) edges |= Qt::LeftEdge;
  if (box.right > 0 && p.x() >= width() - box.right) edges |= Qt::RightEdge;
  if (box.top > 0 && p.y() < box.top) edges |= Qt::TopEdge;
  if (box.bottom > 0 && p.y() >= height() - box.bottom) edges |= Qt::BottomEdge;
  return edges;
}

bool HostWidget::inCaption(QPoint p) const {
  if (manager_ == nullptr) return false;
  TRect c = manager_->getCaptionRect();
  return p.x() >= c.left && p.x() < width() - c.right && p.y() >= c.top && p.y() < c.bottom;
}

void HostWidget::mousePressEvent(QMouseEvent* e) {
  if (manager_ == nullptr) return;
  QPoint pt = e->position().toPoint();
  setFocus(Qt::MouseFocusReason);
  if (e->button() == Qt::LeftButton) {
    if (int edges = sizeBoxEdges(pt); edges != 0 && windowHandle() != nullptr) {
      if (windowHandle()->startSystemResize(static_cast<Qt::Edges>(edges))) return;
    }
    if (inCaption(pt)) {
      manager_->updateLayout();
      CControlUI* c = manager_->findControl(TPoint{pt.x(), pt.y()});
      if (c == nullptr || !c->isInteractive()) {
        manager_->killFocus();
        if (windowHandle() == nullptr || !windowHandle()->startSystemMove()) {
          dragging_ = true;
          dragOffset_ = e->globalPosition().toPoint() - pos();
        }
        return;
      }
    }
  }
  if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton) return;
  manager_->mouseDown(toPoint(e->position()), keyStateOf(e->buttons(), e->modifiers()),
                      e->button() == Qt::RightButton, false);
}

void HostWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  if (manager_ == nullptr || window_ == nullptr) return;
  QPoint pt = e->position().toPoint();
  if (e->button() == Qt::LeftButton && inCaption(pt)) {
    CControlUI* c = manager_->findControl(TPoint{pt.x(), pt.y()});
    if (c == nullptr || !c->isInteractive()) {
      // The caption never maximises; the message only reaches the filters.
      window_->sendMessage(WM_NCLBUTTONDBLCLK, 2, 0);
      return;
    }
  }
  if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton) return;
  manager_->mouseDown(toPoint(e->position()), keyStateOf(e->buttons(), e->modifiers()),
                      e->button() == Qt::RightButton, e->button() == Qt::LeftButton);
}

void HostWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (manager_ == nullptr) return;
  if (dragging_) {
    dragging_ = false;
    return;
  }
  if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton) return;
  manager_->mouseUp(toPoint(e->position()), keyStateOf(e->buttons(), e->modifiers()),
                    e->button() == Qt::RightButton);
}

void HostWidget::mouseMoveEvent(QMouseEvent* e) {
  if (manager_ == nullptr) return;
  if (dragging_) {
    move(e->globalPosition().toPoint() - dragOffset_);
    return;
  }
  int edges = sizeBoxEdges(e->position().toPoint());
  if (edges != 0 && manager_->getCapture() == nullptr) {
    bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
      bool main = ((edges & Qt::LeftEdge) && (edges & Qt::TopEdge)) ||
                  ((edges & Qt::RightEdge) && (edges & Qt::BottomEdge));
      setCursor(main ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
    } else {
      setCursor(horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    }
    return;
  }
  manager_->mouseMove(toPoint(e->position()), keyStateOf(e->buttons(), e->modifiers()));
}

void HostWidget::leaveEvent(QEvent*) {
  if (manager_) manager_->mouseLeave();
}

void HostWidget::wheelEvent(QWheelEvent* e) {
  if (manager_ == nullptr) return;
  int delta = e->angleDelta().y();
  if (delta == 0) return;
  manager_->mouseWheel(toPoint(e->position()), delta, keyStateOf(e->buttons(), e->modifiers()));
}

void HostWidget::keyPressEvent(QKeyEvent* e) {
  if (window_ == nullptr) return;
  DesktopKey key{e->key(), (e->modifiers() & Qt::KeypadModifier) != 0, e->nativeScanCode(), e->nativeVirtualKey()};
  auto vk = translateKey(key, false);
  unsigned modifiers = 0;
  if (e->modifiers() & Qt::ShiftModifier) modifiers |= MK_SHIFT;
  if (e->modifiers() & Qt::ControlModifier) modifiers |= MK_CONTROL;
  if (e->modifiers() & Qt::AltModifier) modifiers |= MK_ALT;
  window_->onKeyDown(vk ? vk->vk : 0, modifiers);
}

void HostWidget::closeEvent(QCloseEvent* e) {
  if (!closingByRequest && window_ != nullptr && window_->isCreated()) {
    window_->systemClose();
    if (!window_->isClosed()) {
      e->ignore();
      return;
    }
  }
  e->accept();
}

void HostWidget::resizeEvent(QResizeEvent*) {
  // Without a window manager nothing holds a window to its size limits
  // (any X client may resize it): it goes back within them, and the layout
  // is never laid out at a size it was not made for.
  const QSize bounded = size().expandedTo(minimumSize()).boundedTo(maximumSize());
  if (bounded != size()) {
    resize(bounded);
    return;
  }
  if (manager_) manager_->setClientSize(TSize{width(), height()});
}

bool HostWidget::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip && manager_ != nullptr) {
    auto* he = static_cast<QHelpEvent*>(e);
    CControlUI* c = manager_->findControl(TPoint{he->pos().x(), he->pos().y()});
    while (c != nullptr && c->getToolTip().empty()) c = c->getParent();
    if (c != nullptr)
      QToolTip::showText(he->globalPos(), toQString(c->getToolTip()), this);
    else
      QToolTip::hideText();
    return true;
  }
  return QWidget::event(e);
}

namespace {

std::vector<std::string> localFiles(const QMimeData* mime) {
  std::vector<std::string> paths;
  if (mime == nullptr || !mime->hasUrls()) return paths;
  for (const QUrl& url : mime->urls()) {
    if (url.isLocalFile()) paths.push_back(fromQString(url.toLocalFile()));
  }
  return paths;
}

}  // namespace

void HostWidget::dragEnterEvent(QDragEnterEvent* e) {
  if (window_ != nullptr && !localFiles(e->mimeData()).empty()) e->acceptProposedAction();
}

void HostWidget::dropEvent(QDropEvent* e) {
  const std::vector<std::string> paths = localFiles(e->mimeData());
  if (window_ == nullptr || paths.empty()) return;
  e->acceptProposedAction();
  window_->dropFiles(paths);
}

void HostWidget::changeEvent(QEvent* e) {
  if (e->type() != QEvent::EnabledChange) {
    QWidget::changeEvent(e);
    return;
  }
  // QWidget's own handling repaints the whole window; only the state
  // change is announced.
#if QT_CONFIG(accessibility)
  QAccessible::State state;
  state.disabled = true;
  QAccessibleStateChangeEvent change(this, state);
  QAccessible::updateAccessibility(&change);
#endif
}

void HostWidget::focusInEvent(QFocusEvent*) {}
void HostWidget::focusOutEvent(QFocusEvent*) {}

bool HostWidget::focusNextPrevChild(bool next) {
  // Qt asks for the next widget when the window is disabled for a modal
  // window it owns; the focus stays where it is (the manager holds it).
  if (!isEnabled()) return true;
  if (manager_ != nullptr && manager_->moveFocus(next)) return true;
  return QWidget::focusNextPrevChild(next);
}

}  // namespace tk::detail
