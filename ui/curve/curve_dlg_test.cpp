// The curve editor dialog, offscreen: Ok, the resets, export and import of
// .kxl files with their messages, the ways out that write nothing, and the
// hidden copy.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/exchange.h"
#include "files/file_formats.h"
#include "files/md5.h"
#include "toolkit/services.h"
#include "ui/curve/curve_dlg.h"
#include "ui/curve/curve_test_support.h"

namespace korvex::ui {
namespace {

namespace fs = std::filesystem;
using testing::CurveUi;
using testing::curveRecord;

// Filled in by the handler that answerBox registers. count stays 0 when no box came up, which
// tells a missing box from one with empty texts.
struct BoxSeen {
  std::string title;
  std::string text;
  int count = 0;
};

// A missing control reads as an empty text, so a renamed control shows up as a failed comparison
// and not as a null dereference.
std::string controlText(tk::WindowImplBase& w, const char* name) {
  tk::CControlUI* c = w.findControl(name);
  return c != nullptr ? c->getText() : std::string();
}

// A file that cannot be opened gives an empty vector, so callers check the size before they index
// the bytes.
std::vector<std::uint8_t> readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary: it is closed, and its bytes flushed, at the end of the statement,
// before the import reads the file. Opening it also truncates, which lets a loop reuse one file
// name for images of different lengths.
void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Compares the raw bytes of the whole record, so a change to a field other than the curves is
// noticed too.
bool sameRecord(const model::GameConfig& a, const model::GameConfig& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class CurveDlgTest : public CurveUi {
 protected:
  void SetUp() override {
    CurveUi::SetUp();
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("korvex_curve_dlg_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    CurveUi::TearDown();
    std::error_code ignored;
    // Write permission has to come back before remove_all, or entries inside "locked" could not be
    // deleted. In tests that did not make this folder the call fails, and the error is dropped.
    fs::permissions(dir / "locked", fs::perms::owner_all, ignored);
    fs::remove_all(dir, ignored);
  }
  // Answers the next message box with Ok and records what it said.
  void answerBox(BoxSeen& seen) {
    // Must be called before the action that raises the box. The handler keeps a reference, so
    // `seen` has to live until the box is answered. A box that does not come fails the test in
    // CurveUi::TearDown, which expects no unanswered dialogs.
    ui.expectDialog("MessageBoxDlg", [&seen](tk::WindowImplBase& w) {
      seen.title = controlText(w, "TitleLabel");
      seen.text = controlText(w, "ContentText");
      ++seen.count;
      w.close(tk::IDOK);
    });
  }
  // Moves a point by `dy` pixels from where it is now, so repeated drags add up. Screen y grows
  // downwards while values grow upwards: dy = -25 takes a point of value 60 to 85.
  void drag(CChartUI* chart, int index, int dy) {
    const tk::TPoint p = screenOf(chart, index);
    ui.drag(*dlg, p, offset(p, 0, dy));
  }
  void importFile(const fs::path& path) {
    // The answer is queued first because the click itself asks for the file.
    ui.answerOpenFile(path.string());
    ui.click(*dlg, "btnImport");
  }
  // A curve file with these chart y values, its version and digest set.
  static std::vector<std::uint8_t> curveFile(files::Version version = files::kCurveFormatVersion) {
    // With the default version the image is one that import accepts. Point i gets y = 3i on the
    // hip chart (0 to 60) and y = 200 - 7i on the ADS chart (200 down to 60), so swapped curves or
    // shifted offsets would show.
    files::CurveBytes hip{}, ads{};
    for (std::size_t i = 0; i < hip.size(); ++i) {
      hip[i] = static_cast<std::uint8_t>(i * 3);
      ads[i] = static_cast<std::uint8_t>(200 - i * 7);
    }
    const files::CurveFileImage built = files::buildCurveFile(hip, ads);
    std::vector<std::uint8_t> image(built.begin(), built.end());
    files::putVersion(image, files::kCurveVersionOffset, version);
    // Sealing comes last because the digest covers the version bytes. Were the version put in
    // afterwards, a file meant to fail on its version would fail on its digest instead.
    files::sealImage(image, files::kCurveDigestOffset);
    return image;
  }

  fs::path dir;
};

TEST_F(CurveDlgTest, OpensOnTheRecordsCurvesAndOkWritesTheDraggedValues) {
  config.adsCurve[20] = 230;  // above the range: kept as it was
  const model::GameConfig before = config;
  open();
  EXPECT_EQ(controlText(*dlg, "TitleLabel"), "Curve Edit");
  const tk::TRect client = dlg->getPaintManager().getRoot()->getPos();
  EXPECT_EQ(client.width(), 695);
  EXPECT_EQ(client.height(), 537);
  EXPECT_EQ(dlg->adsChart()->points().at(0), (tk::TPoint{0, 0}));
  // A value of 230 is drawn at y = 200 - 230 = -30, above the plot, and Ok turns it back into 200
  // + 30 = 230.
  EXPECT_EQ(dlg->adsChart()->points().at(20), (tk::TPoint{200, -30}));

  drag(dlg->hipChart(), 6, -25);  // 60 -> 85
  // The point starts at y 10, and 400 pixels down would be y 410. The chart stops it at y 200,
  // which is value 0.
  drag(dlg->adsChart(), 1, 400);  // 190 -> 0
  EXPECT_TRUE(sameRecord(config, before)) << "nothing is written before Ok";

  ui.click(*dlg, "btnOk");
  EXPECT_EQ(finish(), tk::IDOK);
  EXPECT_EQ(config.hipCurve[6], 85);
  EXPECT_EQ(config.adsCurve[1], 0);
  EXPECT_EQ(config.adsCurve[20], 230);
  model::GameConfig expected = before;
  expected.hipCurve[6] = 85;
  expected.adsCurve[1] = 0;
  EXPECT_TRUE(sameRecord(config, expected)) << "only the two curves change";
}

// Points moved with the keys are stored by Ok as dragged ones are.
TEST_F(CurveDlgTest, OkWritesThePointsMovedWithTheKeys) {
  open();
  dlg->adsChart()->setFocus();
  // Home and three Rights end on point 3, whose value is 170. Page Up and Up together add 11,
  // giving 181.
  for (std::uint32_t vk : {tk::VK_HOME, tk::VK_RIGHT, tk::VK_RIGHT, tk::VK_RIGHT, tk::VK_PRIOR, tk::VK_UP})
    ui.pressKey(*dlg, vk);
  ui.click(*dlg, "btnOk");
  EXPECT_EQ(finish(), tk::IDOK);
  EXPECT_EQ(config.adsCurve[3], 200 - 30 + 11);
  EXPECT_EQ(config.adsCurve[2], 200 - 20) << "only the chosen point moved";
}

TEST_F(CurveDlgTest, ResetsGiveTheStraightLineToTheirOwnChartOnly) {
  // A flat curve at 0 gives the hip reset something to change; the fixture's hip curve already is
  // the straight line.
  for (int i = 0; i < 21; ++i) config.hipCurve[i] = 0;
  open();
  ui.click(*dlg, "btnHipReset");
  for (int i = 0; i < 21; ++i) EXPECT_EQ(dlg->hipChart()->points().at(i), (tk::TPoint{10 * i, 200 - 10 * i}));
  EXPECT_EQ(dlg->adsChart()->points().at(0), (tk::TPoint{0, 0})) << "the ADS chart is left alone";
  ui.click(*dlg, "btnAdsReset");
  EXPECT_EQ(dlg->adsChart()->points().at(0), (tk::TPoint{0, 200}));
  ui.click(*dlg, "btnOk");
  EXPECT_EQ(finish(), tk::IDOK);
  for (int i = 0; i < 21; ++i) {
    EXPECT_EQ(config.hipCurve[i], 10 * i);
    EXPECT_EQ(config.adsCurve[i], 10 * i);
  }
}

TEST_F(CurveDlgTest, ExportThenImportRestoresTheEditedCurvesExactly) {
  config.setNameText("Call of Duty: Ghosts");
  config.hipCurve[2] = 255;  // drawn at y -55, stored as its low byte 201
  open();
  drag(dlg->hipChart(), 12, -33);
  drag(dlg->adsChart(), 20, -70);
  // Both sets of points are kept as drawn after the drags, to be compared with what the import
  // brings back.
  const std::vector<tk::TPoint> hip = dlg->hipChart()->points();
  const std::vector<tk::TPoint> ads = dlg->adsChart()->points();

  const fs::path file = dir / "ghosts.kxl";
  ui.answerSaveFile(file.string());
  ui.click(*dlg, "btnExport");
  ASSERT_FALSE(ui.fileRequests().empty());
  const tk::FileDialogRequest& request = ui.fileRequests().back();
  EXPECT_EQ(request.title, "Export Curve");
  EXPECT_EQ(request.defaultName, "Call of Duty  Ghosts") << "the colon becomes a blank";
  ASSERT_EQ(request.filters.size(), 2u);
  EXPECT_EQ(request.filters[1].description, "All files");
  EXPECT_EQ(request.filters[0].description, "kxl(*.kxl)");
  EXPECT_EQ(request.defaultExtension, "kxl");
  EXPECT_TRUE(request.confirmOverwrite);

  const std::vector<std::uint8_t> image = readBytes(file);
  // 3 version bytes, a 16-byte digest, then 21 hip values from offset 19 and 21 ADS values from
  // offset 40 make 61. The assertion stops the test before the indexing below could run past a
  // shorter image.
  ASSERT_EQ(image.size(), 61u);
  EXPECT_EQ(files::checkCurveFile(image), files::FileCheck::Ok);
  EXPECT_EQ(image[0], 1);
  EXPECT_EQ(image[1], 10);
  EXPECT_EQ(image[2], 0);
  // The file holds y, not the value: point 12 was at y 80 and was dragged up 33, so the byte is
  // 47. Ok later stores 200 - 47 = 153.
  EXPECT_EQ(image[19 + 12], 200 - 120 - 33);
  EXPECT_EQ(image[19 + 2], 201);
  EXPECT_EQ(image[40 + 20], 130);

  // Both charts are moved away from the exported curves, so only the import can bring them back.
  ui.click(*dlg, "btnHipReset");
  ui.click(*dlg, "btnAdsReset");
  importFile(file);
  EXPECT_EQ(ui.fileRequests().back().title, "Import Curve");
  EXPECT_FALSE(ui.fileRequests().back().confirmOverwrite);
  EXPECT_EQ(dlg->adsChart()->points(), ads);
  std::vector<tk::TPoint> hipBack = dlg->hipChart()->points();
  EXPECT_EQ(hipBack.at(2), (tk::TPoint{20, 201})) << "the file holds the low byte of y";
  // Point 2 is the one point that cannot return as drawn, since y -55 comes back as 201. With it
  // patched, the other 20 can be compared in one go.
  hipBack[2] = hip[2];
  EXPECT_EQ(hipBack, hip);

  ui.click(*dlg, "btnOk");
  finish();
  EXPECT_EQ(config.hipCurve[2], 255) << "(200 - 201) mod 256 gives the value back";
  EXPECT_EQ(config.hipCurve[12], 153);
  EXPECT_EQ(config.adsCurve[20], 70);
}

TEST_F(CurveDlgTest, ADroppedCurveFileIsImportedAsImportWould) {
  // The upper-case extension checks that the match ignores case.
  const fs::path file = dir / "dropped.KXL";
  const std::vector<std::uint8_t> image = curveFile();
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                              static_cast<std::streamsize>(image.size()));
  open();
  const std::vector<tk::TPoint> before = dlg->hipChart()->points();
  // This file does not exist. An attempt to import it would raise the failure box, which nothing
  // here answers.
  dlg->dropFiles({(dir / "notes.txt").string()});
  EXPECT_EQ(dlg->hipChart()->points(), before) << "not a curve file: nothing happens";
  dlg->dropFiles({file.string()});
  EXPECT_EQ(dlg->hipChart()->points()[5].y, 15);
  EXPECT_EQ(dlg->adsChart()->points()[5].y, 200 - 35);
  EXPECT_TRUE(ui.fileRequests().empty()) << "a drop asks for no file";
}

TEST_F(CurveDlgTest, RefusedImportsShowTheirTextAndLeaveTheCharts) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* text;
  };
  // One byte short and one byte long: the length must be exactly 61, and either case gives code -2
  // with system error 0.
  std::vector<std::uint8_t> shorter = curveFile();
  shorter.pop_back();
  std::vector<std::uint8_t> longer = curveFile();
  longer.push_back(0);
  std::vector<Case> cases{
      {"60 bytes", shorter, "\nFailed to import file!\n[Error Code:-2,0]"},
      {"62 bytes", longer, "\nFailed to import file!\n[Error Code:-2,0]"},
      {"1.10.1", curveFile({1, 10, 1}), "Failed to import!\r\n\r\nTry a higher version of Korvex Manager!"},
      {"1.11.0", curveFile({1, 11, 0}), "Failed to import!\r\n\r\nTry a higher version of Korvex Manager!"},
      {"2.0.0", curveFile({2, 0, 0}), "Failed to import!\r\n\r\nTry a higher version of Korvex Manager!"},
  };
  // Any changed byte fails the digest: a version byte, the digest, a point.
  for (std::size_t at : {std::size_t{1}, std::size_t{3}, std::size_t{18}, std::size_t{30}, std::size_t{60}}) {
    std::vector<std::uint8_t> changed = curveFile();
    // At offset 1 this turns 1.10.0 into 1.11.0, a newer version, yet the expected text is the one
    // for a failed digest. The digest is therefore checked before the version, and swapping the
    // two checks breaks this case.
    changed[at] ^= 0x01;
    cases.push_back({"changed byte", changed, "\nFailed to verify file!"});
  }
  open();
  // The drag makes the hip chart differ from the record, so a refused import that reloaded the
  // stored curves would be caught as well.
  drag(dlg->hipChart(), 5, -12);
  const std::vector<tk::TPoint> hip = dlg->hipChart()->points();
  const std::vector<tk::TPoint> ads = dlg->adsChart()->points();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = dir / "refused.kxl";
    writeBytes(file, c.bytes);
    BoxSeen box;
    answerBox(box);
    importFile(file);
    EXPECT_EQ(box.count, 1);
    EXPECT_EQ(box.title, "Import Curve");
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(dlg->hipChart()->points(), hip);
    EXPECT_EQ(dlg->adsChart()->points(), ads);
  }

  BoxSeen missing;
  answerBox(missing);
  importFile(dir / "no such file.kxl");
  // Code -1 comes with the system's error number, here 2 (ENOENT).
  EXPECT_EQ(missing.text, "\nFailed to import file!\n[Error Code:-1,2]");

  ui.answerOpenFile(std::nullopt);
  ui.click(*dlg, "btnImport");  // cancelled: no box
  EXPECT_EQ(dlg->hipChart()->points(), hip);
}

TEST_F(CurveDlgTest, EqualAndOlderVersionsAreAccepted) {
  // Versions compare by major, then minor, then stage: 1.9.255 is older than 1.10.0 despite its
  // larger stage, and 0.200.9 is older despite its larger minor.
  const files::Version versions[] = {{1, 10, 0}, {1, 9, 0}, {1, 9, 255}, {0, 0, 0}, {0, 200, 9}};
  open();
  for (const files::Version& v : versions) {
    SCOPED_TRACE(std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.stage));
    // Each file holds the same points, so without the resets a refused import would pass on the
    // points left by the round before.
    ui.click(*dlg, "btnHipReset");
    ui.click(*dlg, "btnAdsReset");
    const fs::path file = dir / "accepted.kxl";
    writeBytes(file, curveFile(v));
    importFile(file);
    EXPECT_EQ(dlg->hipChart()->points().at(7), (tk::TPoint{70, 21}));
    EXPECT_EQ(dlg->adsChart()->points().at(20), (tk::TPoint{200, 60}));
  }
}

TEST_F(CurveDlgTest, EveryWayOutButOkLeavesTheRecordUnchanged) {
  const fs::path file = dir / "other.kxl";
  writeBytes(file, curveFile());
  enum class Edit { Reset, Import, Drag };
  enum class Way { CloseButton, Escape, SystemClose };
  for (Edit edit : {Edit::Reset, Edit::Import, Edit::Drag}) {
    for (Way way : {Way::CloseButton, Way::Escape, Way::SystemClose}) {
      // The trace number has the edit in its tens and the way out in its ones: 12 is Import
      // followed by SystemClose.
      SCOPED_TRACE(static_cast<int>(edit) * 10 + static_cast<int>(way));
      config = curveRecord();
      // Takes point 3 off the straight line, where it would be 30. Otherwise a hip reset wrongly
      // written to the record would leave the same bytes and go unnoticed.
      config.hipCurve[3] = 99;
      const model::GameConfig before = config;
      open();
      if (edit == Edit::Reset) ui.click(*dlg, "btnHipReset");
      if (edit == Edit::Import) importFile(file);
      if (edit == Edit::Drag) drag(dlg->adsChart(), 4, 50);
      if (way == Way::CloseButton) ui.click(*dlg, "closebtn");
      if (way == Way::Escape) ui.pressKey(*dlg, tk::VK_ESCAPE);
      if (way == Way::SystemClose) dlg->systemClose();
      EXPECT_EQ(finish(), tk::IDOK);
      EXPECT_TRUE(sameRecord(config, before));
      // Destroys this dialog before the next round. open() builds the new dialog before it assigns
      // it to dlg, so the old one would otherwise still exist beside it.
      dlg.reset();
    }
  }
}

TEST_F(CurveDlgTest, ExportThatCannotWriteItsFileSaysSo) {
  open();
  // root may write into any folder it owns; a folder of sysfs takes no new
  // file from anyone.
  fs::path locked = dir / "locked";
  if (::geteuid() == 0) {
    locked = "/sys";
  } else {
    fs::create_directories(locked);
    // Without write permission the folder can be entered but takes no new file, which gives system
    // error 13 (EACCES).
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
  }
  BoxSeen box;
  answerBox(box);
  ui.answerSaveFile((locked / "curve.kxl").string());
  ui.click(*dlg, "btnExport");
  EXPECT_EQ(box.title, "Export Curve");
  EXPECT_EQ(box.text, "\nFailed to export file!\n[Error Code:-1,13]");

  BoxSeen gone;
  answerBox(gone);
  ui.answerSaveFile((dir / "no such folder" / "curve.kxl").string());
  ui.click(*dlg, "btnExport");
  // A missing parent folder is not created by the export: it fails with 2 (ENOENT).
  EXPECT_EQ(gone.text, "\nFailed to export file!\n[Error Code:-1,2]");

  // A cancel and a written file say nothing.
  ui.answerSaveFile(std::nullopt);
  ui.click(*dlg, "btnExport");
  ui.answerSaveFile((dir / "written.kxl").string());
  ui.click(*dlg, "btnExport");
  EXPECT_EQ(fs::file_size(dir / "written.kxl"), 61u);
  // Still the two boxes from the failures above, so neither the cancel nor the successful export
  // raised one that these handlers counted.
  EXPECT_EQ(box.count + gone.count, 2);
}

// X key codes of the keys of the hidden copy.
constexpr std::uint32_t kLeftCtrl = 37, kLeftShift = 50, kRightCtrl = 105, kRightShift = 62, kF12 = 96;

TEST_F(CurveDlgTest, LeftCtrlLeftShiftF12CopiesTheStoredCurves) {
  open();
  drag(dlg->hipChart(), 1, -50);  // not stored: the copy does not show it
  const std::string expected =
      "{0x00,0x0a,0x14,0x1e,0x28,0x32,0x3c,0x46,0x50,0x5a,0x64,0x6e,0x78,0x82,0x8c,0x96,0xa0,0xaa,0xb4,0xbe,0xc8},"
      "\r\n"
      "{0xc8,0xbe,0xb4,0xaa,0xa0,0x96,0x8c,0x82,0x78,0x6e,0x64,0x5a,0x50,0x46,0x3c,0x32,0x28,0x1e,0x14,0x0a,0x00}";
  EXPECT_EQ(curveClipboardText(config), expected);
  // A curve takes 21 * 4 digits and prefixes, 20 commas and 2 braces, 106 characters. The comma
  // after the first brace puts the line break at 107, and 107 + 2 + 106 = 215.
  EXPECT_EQ(expected.size(), 215u);
  EXPECT_EQ(expected.find("\r\n"), 107u);

  // Presses the two modifiers and F12, then lets them go in reverse order so that no held key
  // leaks into the next chord. The clipboard is set to a known text first, so a chord that copies
  // nothing returns "before".
  auto chord = [&](std::uint32_t ctrl, std::uint32_t shift) {
    tk::setClipboardText("before");
    ui.desktopKey(*dlg, ctrl);
    ui.desktopKey(*dlg, shift);
    ui.desktopKey(*dlg, kF12);
    ui.desktopKey(*dlg, kF12, true);
    ui.desktopKey(*dlg, shift, true);
    ui.desktopKey(*dlg, ctrl, true);
    return tk::clipboardText();
  };
  EXPECT_EQ(chord(kRightCtrl, kLeftShift), "before");
  EXPECT_EQ(chord(kLeftCtrl, kRightShift), "before");
  EXPECT_EQ(chord(kLeftCtrl, kLeftShift), expected);
  tk::setClipboardText("before");
  ui.desktopKey(*dlg, kF12);
  EXPECT_EQ(tk::clipboardText(), "before") << "F12 alone copies nothing";
  EXPECT_FALSE(dlg->isClosed());

  // Lowercase digits, two of them, for any stored value.
  config.hipCurve[0] = 0xAB;
  config.adsCurve[20] = 7;
  const std::string text = curveClipboardText(config);
  EXPECT_EQ(text.substr(0, 6), "{0xab,");
  EXPECT_EQ(text.substr(text.size() - 6), ",0x07}");
}

TEST_F(CurveDlgTest, ShowCurveDlgRunsTheDialogOnTheCallersRecord) {
  const model::GameConfig before = config;
  // Registered beforehand because showCurveDlg returns only after the dialog has ended, so the
  // handler is the one place to act on it.
  ui.expectDialog(kCurveClassName, [](tk::WindowImplBase& w) {
    auto& curve = static_cast<CCurveDlg&>(w);
    curve.getPaintManager().updateLayout();
    curve.hipChart()->setPoints({{0, 200}, {100, 0}, {200, 50}});
    w.close(tk::IDOK);
  });
  EXPECT_EQ(showCurveDlg(nullptr, config), tk::IDOK);
  // The chart's points were replaced, but close() does not pass through "btnOk", so the record
  // keeps its bytes although the result is the same IDOK.
  EXPECT_TRUE(sameRecord(config, before)) << "a close request writes nothing";

  ui.expectDialog(kCurveClassName, [this](tk::WindowImplBase& w) {
    auto& curve = static_cast<CCurveDlg&>(w);
    curve.hipChart()->setPoints({{0, 200}, {100, 0}, {200, 50}});
    ui.click(w, "btnOk");
  });
  EXPECT_EQ(showCurveDlg(nullptr, config), tk::IDOK);
  EXPECT_EQ(config.hipCurve[0], 0);
  // Values go by the point's index and not by its x: the second point, at x 100, lands in
  // hipCurve[1] and not in hipCurve[10]. Its y of 0 gives 200, and the third point's y of 50 gives
  // 150.
  EXPECT_EQ(config.hipCurve[1], 200);
  EXPECT_EQ(config.hipCurve[2], 150);
  EXPECT_EQ(config.hipCurve[3], 30) << "points a chart lacks leave their values";
}

}  // namespace
}  // namespace korvex::ui
