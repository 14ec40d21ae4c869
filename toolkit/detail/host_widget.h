#pragma once
// The Qt widget behind every window: paints the control tree, turns Qt's
// input into the manager's input calls, moves the window from its caption
// band and resizes it from its size box.

#include <QWidget>

namespace tk {
class WindowImplBase;
class CPaintManagerUI;
}  // namespace tk

namespace tk::detail {

class HostWidget : public QWidget {
 public:
  HostWidget(WindowImplBase* window, CPaintManagerUI* manager);
  ~HostWidget() override;
  // Set while the window closes on its own, so closeEvent is not taken for
  // a close from the system.
  bool closingByRequest = false;
  WindowImplBase* window() const { return window_; }
  CPaintManagerUI* manager() const { return manager_; }
  void detach() { window_ = nullptr; manager_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool event(QEvent* e) override;
  // Files dropped on the window go to WindowImplBase::dropFiles.
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  // Tab and Shift+Tab, also from the edits' native widgets: the manager's
  // tab order, so painted buttons take their turn between the edits.
  bool focusNextPrevChild(bool next) override;
  // What the window shows depends neither on whether the window is active
  // or enabled nor on whether the widget itself holds the focus (the focus
  // ring follows the focused control, which invalidates itself): a modal
  // dialog opening or closing over the window repaints none of it.
  void changeEvent(QEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  // Edges of the size box under `p` (Qt::Edges as int), 0 when none.
  int sizeBoxEdges(QPoint p) const;
  bool inCaption(QPoint p) const;

  WindowImplBase* window_;
  CPaintManagerUI* manager_;
  bool dragging_ = false;
  QPoint dragOffset_;
};

}  // namespace tk::detail
