#include "ui/frame/page_host.h"

#include "ui/frame/manager_state.h"

#include "toolkit/builder.h"
#include "toolkit/containers.h"
#include "toolkit/controls.h"

namespace korvex::ui {

const char* pageContainerName(int index) {
  switch (index) {
    case page_index::kHome: return "layHome";
    case page_index::kConfigEditor: return "layConfigEditor";
    case page_index::kMacroManager: return "layMacroManager";
    case page_index::kMacroEditor: return "layMacroEditor";
    default: return nullptr;
  }
}

void PageHost::addPage(std::unique_ptr<Page> page) {
  if (!page) return;
  page->attach(frame_);
  page->addHandlers(router_);
  pages_.push_back(std::move(page));
}

Page* PageHost::page(int index) const {
  for (const auto& p : pages_) {
    if (p->pageIndex() == index) return p.get();
  }
  return nullptr;
}

void PageHost::bindFrame() {
  tk::WindowImplBase& w = frame_.window();
  tabs_ = w.bindControl<tk::CTabLayoutUI>("tabLayoutWnd");
  // The later pages put their own title and background up; the frame pages
  // bring the layout's back.
  title_ = w.bindControl<tk::CLabelUI>("btnTitle");
  background_ = w.bindControl("layWndBackground");
  if (title_ != nullptr) frameTitle_ = title_->getText();
  if (background_ != nullptr) frameBackground_ = background_->getBkImage();
}

void PageHost::build(Page& page) {
  tk::WindowImplBase& w = frame_.window();
  const char* containerName = pageContainerName(page.pageIndex());
  auto* container = containerName != nullptr ? w.bindControl<tk::CContainerUI>(containerName) : nullptr;
  if (container != nullptr && !page.layoutFile().empty()) {
    tk::CDialogBuilder builder;
    builder.create(page.layoutFile(), nullptr, &w, container);
    w.getPaintManager().needUpdate();
  }
  page.markBound();
  page.bind();
}

void PageHost::selectPage(int index) {
  if (tabs_ == nullptr) return;
  Page* p = page(index);
  if (p != nullptr && !p->isBound()) build(*p);
  const int before = tabs_->getCurSel();
  if (!tabs_->selectItem(index)) return;
  if (before != index) {
    Page* left = page(before);
    if (left != nullptr && left->isBound()) left->hidden();
  }
  if (index <= page_index::kBlank) {
    if (title_ != nullptr && title_->getText() != frameTitle_) title_->setText(frameTitle_);
    if (background_ != nullptr && background_->getBkImage() != frameBackground_) {
      background_->setBkImage(frameBackground_);
    }
  }
  if (p != nullptr) p->shown();
}

int PageHost::currentPage() const { return tabs_ != nullptr ? tabs_->getCurSel() : -1; }

void PageHost::commitPage(int index) {
  Page* p = page(index);
  if (p != nullptr && p->isBound()) p->commit();
}

void PageHost::setPageTitle(const std::string& title) {
  if (title_ == nullptr) return;
  title_->setText(title);
  title_->setVisible(true);
}

void PageHost::setBackground(const std::string& image) {
  if (background_ != nullptr) background_->setBkImage(image);
}

bool PageHost::dispatch(tk::TNotifyUI& msg) {
  const bool handled = router_.dispatch(msg);
  frame_.state().refreshDirty();
  return handled;
}

void PageHost::onMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
  for (auto& p : pages_) p->onMessage(msg, wParam, lParam);
  frame_.state().refreshDirty();
}

bool PageHost::takeUsbError() {
  // Also a page already left: its task may fail after it was left.
  for (auto& p : pages_) {
    if (p->isBound() && p->takeUsbError()) return true;
  }
  return false;
}

}  // namespace korvex::ui

namespace korvex::ui {

void PageHost::dropFiles(const std::vector<std::string>& paths) {
  Page* shown = page(currentPage());
  if (shown == nullptr || !shown->isBound()) return;
  for (const std::string& path : paths) shown->dropFile(path);
  frame_.state().refreshDirty();
}

}  // namespace korvex::ui
