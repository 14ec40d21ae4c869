// The layout builder: errors that name file and element, the control
// factory, window attributes and fonts, and the layout rules.

#include "toolkit/builder.h"

#include <gtest/gtest.h>

#include "toolkit/application.h"
#include "toolkit/containers.h"
#include "toolkit/controls.h"
#include "toolkit/list.h"
#include "toolkit/manager.h"

namespace tk {
namespace {

// Switches the layout error policy for one scope. The destructor puts the old policy back even
// when an ASSERT_ returns early or an exception passes through, so one test's policy does not leak
// into the next.
struct PolicyGuard {
  // old is filled in the initializer list, before the body sets the new policy; reading it after
  // the set would save p and restore nothing.
  explicit PolicyGuard(LayoutErrorPolicy p) : old(layoutErrorPolicy()) { setLayoutErrorPolicy(p); }
  ~PolicyGuard() { setLayoutErrorPolicy(old); }
  LayoutErrorPolicy old;
};

// Builds xml under the Throw policy and returns the message of the LayoutError, or an empty string
// when the layout builds without one. Other exception types pass through and fail the calling
// test.
std::string errorOf(const std::string& xml, const char* file = "typo_dlg.xml") {
  PolicyGuard strict(LayoutErrorPolicy::Throw);
  CDialogBuilder b;
  try {
    // The unique_ptr frees the tree when the build succeeds, since the caller owns a root created
    // without a parent.
    std::unique_ptr<CControlUI> c(b.createFromText(xml, file));
    return "";
  } catch (const LayoutError& e) {
    return e.what();
  }
}

TEST(LayoutBuilder, ErrorsNameTheFileAndTheElement) {
  struct Case {
    const char* xml;
    std::vector<const char*> mentions;
  } cases[] = {
      {"<Window><VerticalLayout>\n<Button name=\"btnOk\" txet=\"Ok\"/></VerticalLayout></Window>",
       {"typo_dlg.xml", "<Button name=\"btnOk\">", "line 2", "'txet'"}},
      {"<VerticalLayout><Buton name=\"btnOk\"/></VerticalLayout>", {"typo_dlg.xml", "<Buton", "unknown element"}},
      {"<VerticalLayout><Label name=\"lbl\" width=\"wide\"/></VerticalLayout>", {"<Label name=\"lbl\">", "width"}},
      {"<VerticalLayout><Label textcolor=\"#FFGG0000\"/></VerticalLayout>", {"textcolor"}},
      {"<VerticalLayout><Label bkimage=\"file='a.png' corner='1,2'\"/></VerticalLayout>", {"bkimage", "corner"}},
      {"<VerticalLayout><Label name=\"lbl\"><Button/></Label></VerticalLayout>", {"<Button>", "holds no controls"}},
      {"<Window sise=\"1,2\"><Control/></Window>", {"<Window>", "'sise'"}},
      {"<Window><Font name=\"x\" size=\"big\"/><Control/></Window>", {"<Font name=\"x\">", "size"}},
      {"<VerticalLayout><Button></VerticalLayout>", {"typo_dlg.xml", "not well-formed"}},
  };
  for (const auto& c : cases) {
    std::string e = errorOf(c.xml);
    // An empty message means the damaged layout was accepted. The assertion stops the test there,
    // before the substring checks add noise.
    ASSERT_FALSE(e.empty()) << c.xml;
    for (const char* m : c.mentions) EXPECT_NE(e.find(m), std::string::npos) << e << " lacks " << m;
  }
}

TEST(LayoutBuilder, ReleasePolicyReportsOnceAndSkips) {
  PolicyGuard lenient(LayoutErrorPolicy::Report);
  clearReportedLayoutErrors();
  // Holds two errors, the misspelt attribute and the unknown element, beside a valid text
  // attribute that must still take effect.
  const char* xml = "<VerticalLayout><Button name=\"b\" text=\"Go\" hieght=\"9\"/><Bogus/></VerticalLayout>";
  // A new builder parses the text on each pass, so the same two errors arise twice. The list
  // ending at 2 entries rather than 4 shows that the once-only rule spans builders.
  for (int i = 0; i < 2; ++i) {
    CDialogBuilder b;
    std::unique_ptr<CControlUI> root(b.createFromText(xml, "lenient.xml"));
    ASSERT_NE(root, nullptr);
    auto* layout = as<CVerticalLayoutUI>(root.get());
    ASSERT_EQ(layout->getCount(), 1) << "the unknown element is skipped";
    EXPECT_EQ(layout->getItemAt(0)->getText(), "Go") << "the other attributes still apply";
  }
  EXPECT_EQ(reportedLayoutErrors().size(), 2u) << "each error once";
  // The list of reports is shared by the whole program, so it is emptied again for the tests that
  // follow.
  clearReportedLayoutErrors();
}

TEST(LayoutBuilder, TheFactoryIsAskedFirstForEveryElement) {
  // A type of its own, so that the dynamic_cast below succeeds only if the control came from this
  // factory and not from the stock kinds.
  struct Gauge : CProgressUI {};
  struct Factory : IDialogBuilderCallback {
    std::vector<std::string> asked;
    CControlUI* createControl(std::string_view name) override {
      asked.emplace_back(name);
      // The name arrives as the layout spells it, so a factory that wants to ignore case folds it
      // itself. The cast to unsigned char is needed because std::tolower is undefined for negative
      // values.
      std::string lower(name);
      for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      return lower == "myprogress" ? new Gauge() : nullptr;
    }
  } factory;
  CDialogBuilder b;
  std::unique_ptr<CControlUI> root(b.createFromText(
      "<VerticalLayout><myPROGRESS name=\"bar\" value=\"5\"/><Label/></VerticalLayout>", "f.xml", nullptr, &factory));
  ASSERT_NE(root, nullptr);
  // The list holds every element in document order, including VerticalLayout and Label, for which
  // the factory gives nothing and the builder falls back to its own kinds.
  EXPECT_EQ(factory.asked, (std::vector<std::string>{"VerticalLayout", "myPROGRESS", "Label"}));
  auto* bar = dynamic_cast<Gauge*>(root->findSubControl("bar"));
  ASSERT_NE(bar, nullptr);
  // Attributes are applied to a control from the factory just as to a stock one.
  EXPECT_EQ(bar->getValue(), 5);
}

TEST(LayoutBuilder, WindowAttributesAndFontsGoToTheManager) {
  CPaintManagerUI pm;
  CDialogBuilder b;
  // The root stays a raw pointer because it is handed to pm through attachDialog rather than kept
  // by the test.
  CControlUI* root = b.createFromText(
      "<Window size=\"800,500\" mininfo=\"800,500\" caption=\"0,0,0,45\" sizebox=\"4,4,4,4\">"
      "<Font name=\"微软雅黑\" size=\"13\"/><Font name=\"微软雅黑\" size=\"24\" bold=\"true\"/>"
      "<Font id=\"7\" name=\"x\" size=\"10\"/><VerticalLayout/></Window>",
      "w.xml", &pm);
  ASSERT_NE(root, nullptr);
  pm.attachDialog(root);
  EXPECT_EQ(pm.getInitSize(), (TSize{800, 500}));
  EXPECT_EQ(pm.getMinInfo(), (TSize{800, 500}));
  EXPECT_EQ(pm.getCaptionRect(), (TRect{0, 0, 0, 45}));
  EXPECT_EQ(pm.getSizeBox(), (TRect{4, 4, 4, 4}));
  // Fonts without an id are numbered in the order they appear, here 0 and 1, while the third is
  // found under its explicit id 7.
  EXPECT_EQ(pm.getFont(0).size, 13);
  EXPECT_EQ(pm.getFont(1).size, 24);
  EXPECT_TRUE(pm.getFont(1).bold);
  EXPECT_EQ(pm.getFont(7).size, 10);
  EXPECT_EQ(pm.getFont(0).name, "微软雅黑");
}

TEST(LayoutBuilder, AParsedLayoutBuildsFreshTrees) {
  CDialogBuilder b;
  std::unique_ptr<CControlUI> first(
      b.createFromText("<ListContainerElement><Label name=\"filename\"/></ListContainerElement>", "item.xml"));
  // Called without a file name, create builds again from the form that createFromText left in b.
  std::unique_ptr<CControlUI> second(b.create());
  ASSERT_TRUE(first && second);
  // Both trees are alive at this point, so different addresses prove separate controls, not a
  // reused allocation.
  EXPECT_NE(first->findSubControl("filename"), second->findSubControl("filename"));
  EXPECT_NE(first->getInterface("ListItem"), nullptr);
}

// Builds `xml`, lays it out in `size` and returns the root.
std::unique_ptr<CPaintManagerUI> layOut(const std::string& xml, TSize size) {
  // Attaching the root and setting the client size come before updateLayout, which needs both to
  // give the controls their rectangles.
  auto pm = std::make_unique<CPaintManagerUI>();
  CDialogBuilder b;
  pm->attachDialog(b.createFromText(xml, "geometry.xml", pm.get()));
  pm->setClientSize(size);
  pm->updateLayout();
  return pm;
}

// A missing control is recorded as a failure and yields an empty rectangle, so the test goes on
// without dereferencing null.
TRect posOf(CPaintManagerUI& pm, const char* name) {
  CControlUI* c = pm.findControl(name);
  EXPECT_NE(c, nullptr) << name;
  return c ? c->getPos() : TRect{};
}

TEST(LayoutRules, FixedSizesFirstFlexibleChildrenShareTheRest) {
  auto pm = layOut(
      "<VerticalLayout inset=\"10,5,10,5\" childpadding=\"4\">"
      "  <Control name=\"a\" height=\"40\"/>"
      "  <Control name=\"b\"/>"
      "  <Control name=\"c\" padding=\"6,2,0,3\"/>"
      "  <Control name=\"d\" width=\"50\" height=\"20\"/>"
      "</VerticalLayout>",
      {200, 150});
  // Inner 180 x 140; fixed 40 + 20 + padding 5 + gaps 12 = 77; 63 to share: 31 and 32.
  EXPECT_EQ(posOf(*pm, "a"), (TRect{10, 5, 190, 45}));
  // b starts at 45 + 4 = 49 and takes 31, ending at 80. c starts at 80 + 4 + 2 = 86 and takes 32,
  // because the last flexible child gets the odd pixel.
  EXPECT_EQ(posOf(*pm, "b"), (TRect{10, 49, 190, 80}));
  EXPECT_EQ(posOf(*pm, "c"), (TRect{16, 86, 190, 118}));
  // The bottom padding of c and the gap give 118 + 3 + 4 = 125. Having its own width, d keeps 50
  // instead of filling the 180 across.
  EXPECT_EQ(posOf(*pm, "d"), (TRect{10, 125, 60, 145}));

  // The fixed widths 215 and 45 leave 540 of 800, so l and r get 270 each. That is how a control
  // is centred between two flexible ones.
  auto row = layOut(
      "<HorizontalLayout><Control name=\"l\"/><Label name=\"m\" width=\"215\" height=\"40\"/><Control name=\"r\"/>"
      "<Button name=\"x\" width=\"45\" height=\"29\"/></HorizontalLayout>",
      {800, 40});
  EXPECT_EQ(posOf(*row, "l"), (TRect{0, 0, 270, 40}));
  EXPECT_EQ(posOf(*row, "m"), (TRect{270, 0, 485, 40}));
  EXPECT_EQ(posOf(*row, "r"), (TRect{485, 0, 755, 40}));
  EXPECT_EQ(posOf(*row, "x"), (TRect{755, 0, 800, 29}));
}

TEST(LayoutRules, FloatTabAndTile) {
  auto pm = layOut(
      "<VerticalLayout>"
      "  <Container name=\"box\" height=\"100\" padding=\"20,0,0,0\">"
      "    <Control name=\"f\" float=\"true\" pos=\"5,6,25,16\"/>"
      "  </Container>"
      "  <TabLayout name=\"tab\" height=\"50\" selectedid=\"1\"><Control name=\"p0\"/><Control name=\"p1\"/></TabLayout>"
      "  <TileLayout name=\"tiles\" columns=\"2\" height=\"100\" childpadding=\"10\" vscrollbar=\"true\">"
      "    <Control name=\"t0\" height=\"60\"/><Control name=\"t1\" height=\"60\"/><Control name=\"t2\" height=\"60\"/>"
      "  </TileLayout>"
      "</VerticalLayout>",
      {300, 250});
  // pos counts from the container's own corner. The left padding of 20 puts box at x 20, so f
  // starts at 20 + 5 = 25 and keeps its 20 x 10 size.
  EXPECT_EQ(posOf(*pm, "f"), (TRect{25, 6, 45, 16}));
  auto* tab = pm->find<CTabLayoutUI>("tab");
  EXPECT_EQ(tab->getCurSel(), 1);
  EXPECT_FALSE(pm->findControl("p0")->isVisible());
  EXPECT_TRUE(pm->findControl("p1")->isVisible());
  EXPECT_TRUE(tab->selectItem(0));
  // There are two pages, so index 2 is refused and page 0 stays selected.
  EXPECT_FALSE(tab->selectItem(2));
  EXPECT_TRUE(pm->findControl("p0")->isVisible());

  auto* tiles = pm->find<CTileLayoutUI>("tiles");
  // Two rows of 60 with a gap of 10 in a view of 100: 30 to scroll, and the
  // scroll bar takes its width from the cells.
  EXPECT_EQ(tiles->getScrollRange().cy, 30);
  // The 8 pixel bar leaves 292 for the cells, so each is (292 - 10) / 2 = 141 wide and t1 starts
  // 10 after t0 ends.
  TRect t0 = posOf(*pm, "t0"), t1 = posOf(*pm, "t1"), t2 = posOf(*pm, "t2");
  EXPECT_EQ(t0.top, 150);
  EXPECT_EQ(t1.left, t0.right + 10);
  // Second row: 150 for the tiles' top, plus a row of 60 and a gap of 10. Scrolling by the full
  // range of 30 later brings it to 190.
  EXPECT_EQ(t2.top, 220);
  tiles->setScrollPos({0, 500});
  EXPECT_EQ(tiles->getScrollPos().cy, 30) << "clamped to the range";
  EXPECT_EQ(posOf(*pm, "t2").top, 190);
}

}  // namespace
}  // namespace tk

#include <fstream>
#include <random>
#include <sstream>

namespace tk {
namespace {

// Damaged layouts (characters dropped, doubled or replaced at random) are
// reported and never crash the builder or the layout pass.
TEST(LayoutBuilder, DamagedLayoutsAreSurvived) {
  std::ifstream in(std::string(KORVEX_TOOLKIT_TESTDATA) + "/test_dlg.xml");
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string good = ss.str();
  ASSERT_FALSE(good.empty());
  PolicyGuard lenient(LayoutErrorPolicy::Report);
  // The fixed seed makes every run damage the layout in the same way, so a failing round can be
  // repeated.
  std::mt19937 rng(1234);
  const std::string noise = "<>/=\"' ,#-9x&";
  for (int round = 0; round < 300; ++round) {
    std::string text = good;
    // Makes one to four edits, depending on the round, always starting from a fresh copy of the
    // good text.
    for (int edits = 1 + round % 4; edits > 0; --edits) {
      std::size_t at = rng() % text.size();
      switch (rng() % 3) {
        case 0: text.erase(at, 1 + rng() % 8); break;
        case 1: text.insert(at, text.substr(at, 1 + rng() % 12)); break;
        default: text[at] = noise[rng() % noise.size()]; break;
      }
    }
    CPaintManagerUI pm;
    CDialogBuilder b;
    // Text too damaged to parse gives nullptr and the round ends there. Otherwise the tree goes
    // through layout and hit testing as well, since odd but readable values only matter there.
    if (CControlUI* root = b.createFromText(text, "damaged.xml", &pm)) {
      pm.attachDialog(root);
      pm.setClientSize({400, 300});
      pm.updateLayout();
      pm.mouseMove({50, 50}, 0);
    }
  }
  clearReportedLayoutErrors();
}

}  // namespace
}  // namespace tk
