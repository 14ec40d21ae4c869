#pragma once
// PageHost: the part of a main window that carries the pages of tab pages
// 4 to 7. It keeps the pages and the notification router, builds a page's
// layout into its tab page the first time the page is shown, restores the
// frame's title and background on the frame pages, and routes the window's
// notifications through the one table. The program's main window and the
// UI tests' host window both carry their pages through it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/frame/notify_router.h"
#include "ui/frame/page.h"

namespace tk {
class CControlUI;
class CLabelUI;
class CTabLayoutUI;
}  // namespace tk

namespace korvex::ui {

// The tab page container of a page index ("layHome" ...), or nullptr.
const char* pageContainerName(int index);

class PageHost {
 public:
  explicit PageHost(MainFrame& frame) : frame_(frame) {}

  // Adds a page before the window is created; its handlers join the router.
  void addPage(std::unique_ptr<Page> page);
  NotifyRouter& router() { return router_; }
  // Routes a notification through the table; then the shared state tells
  // the Save indicator what the handler changed. Whatever a page or dialog
  // changes reaches the indicator this way: nothing marks by hand.
  bool dispatch(tk::TNotifyUI& msg);
  Page* page(int index) const;

  // Once the window's layout is built: the tab layout and the frame's title
  // and background, remembered so the frame pages can bring them back.
  void bindFrame();

  void selectPage(int index);
  int currentPage() const;
  void commitPage(int index);
  void setPageTitle(const std::string& title);
  void setBackground(const std::string& image);
  void onMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam);
  // Page::takeUsbError of the pages built, until one takes it.
  bool takeUsbError();
  // Files dropped on the window go to the page shown.
  void dropFiles(const std::vector<std::string>& paths);

 private:
  void build(Page& page);

  MainFrame& frame_;
  NotifyRouter router_;
  std::vector<std::unique_ptr<Page>> pages_;
  tk::CTabLayoutUI* tabs_ = nullptr;
  tk::CLabelUI* title_ = nullptr;
  tk::CControlUI* background_ = nullptr;
  std::string frameTitle_;
  std::string frameBackground_;
};

}  // namespace korvex::ui
