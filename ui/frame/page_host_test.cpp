// The page host: a page's layout is built the first time the page is shown,
// the frame pages bring the frame's title and background back, and a
// control name a page's layout lacks fails naming the layout and the name.
#include "ui/frame/page_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "toolkit/builder.h"
#include "toolkit/controls.h"
#include "ui/testing/page_test_host.h"

namespace korvex::ui {
namespace {

using testing::PageTestHost;

// A page of the macro manager's tab on the Home page's layout, binding one
// control by the name it is given.
class BindingPage : public Page {
 public:
  explicit BindingPage(std::string control) : control_(std::move(control)) {}
  int pageIndex() const override { return page_index::kMacroManager; }
  std::string layoutFile() const override { return "home_page.xml"; }
  void addHandlers(NotifyRouter&) override {}
  void bind() override { bound = bindControl<tk::CButtonUI>(control_); }
  void shown() override {
    ++shows;
    frame_->setPageTitle("Probe");
    frame_->setBackground("probe.png");
  }

  tk::CButtonUI* bound = nullptr;
  int shows = 0;

 private:
  std::string control_;
};

TEST(PageHost, BuildsAPageWhenFirstShownAndTheFramePagesRestoreTheFrame) {
  PageTestHost host;
  auto owned = std::make_unique<BindingPage>("btnSave");
  BindingPage& page = *owned;
  host.add(std::move(owned));
  ASSERT_TRUE(host.create());
  EXPECT_FALSE(page.isBound());
  EXPECT_EQ(host.wnd().findControl("btnSave"), nullptr);

  const std::string frameTitle = testing::controlText(host.wnd(), "btnTitle");
  host.wnd().selectPage(page_index::kMacroManager);
  ASSERT_NE(page.bound, nullptr);
  EXPECT_EQ(page.shows, 1);
  EXPECT_EQ(testing::controlText(host.wnd(), "btnTitle"), "Probe");
  EXPECT_EQ(host.wnd().findControl("layWndBackground")->getBkImage(), "probe.png");

  host.wnd().selectPage(page_index::kNoAdapter);
  EXPECT_EQ(testing::controlText(host.wnd(), "btnTitle"), frameTitle);
  EXPECT_EQ(host.wnd().findControl("layWndBackground")->getBkImage(), "file='main_wnd_init_background.png' corner='10,10,10,10'");
  host.wnd().selectPage(page_index::kMacroManager);
  EXPECT_EQ(page.shows, 2);
}

TEST(PageHost, AMisspeltControlNameFailsNamingTheLayoutAndTheControl) {
  PageTestHost host;
  host.add(std::make_unique<BindingPage>("btnSaev"));
  ASSERT_TRUE(host.create());
  try {
    host.wnd().selectPage(page_index::kMacroManager);
    FAIL() << "a missing control was bound";
  } catch (const tk::LayoutError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("home_page.xml"), std::string::npos) << what;
    EXPECT_NE(what.find("'btnSaev'"), std::string::npos) << what;
  }
}

}  // namespace
}  // namespace korvex::ui
