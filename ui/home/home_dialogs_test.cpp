// The game selection, help and news dialogs, each on its own, offscreen.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "files/exchange.h"
#include "files/news_record.h"
#include "model/text_codec.h"
#include "files/file_io.h"
#include "toolkit/edit.h"
#include "toolkit/services.h"
#include "ui/common/list_ctrl.h"
#include "ui/common/file_dialogs.h"
#include "ui/home/help_dlg.h"
#include "ui/testing/page_test_host.h"
#include "ui/home/message_dlg.h"
#include "ui/home/play_select_dlg.h"

namespace korvex::ui {
namespace {

using namespace korvex::ui::testing;
using model::HostConsole;
namespace fs = std::filesystem;

class DialogUi : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(useProgramSkin());
  }
  void TearDown() override {
    EXPECT_TRUE(ui.unexpectedDialogs().empty());
    EXPECT_EQ(ui.unansweredDialogs(), 0u);
  }
  tk::testing::UiDriver ui;
};

// ---- game selection -----------------------------------------------------------

class PlaySelect : public DialogUi {
 protected:
  const model::Catalogue& catalogue = model::builtInCatalogue();
  model::MacroLibrary macros;
  model::ConfigLibrary lib{macros, catalogue};

  // Opens the dialog, lets `act` drive it, and returns its result.
  template <class Act>
  int run(CPlaySelectDlg& dlg, Act act) {
    EXPECT_TRUE(dlg.create(nullptr, kPlaySelectClassName));
    act(dlg);
    return dlg.showModal();
  }
  static void setName(tk::WindowImplBase& w, const std::string& name) {
    w.findControl<tk::CEditUI>("editNewPlayName")->setText(name);
  }
};

TEST_F(PlaySelect, ListsTheConsolesGamesAndProposesTheSelectedName) {
  for (HostConsole console : model::kAllConsoles) {
    SCOPED_TRACE(static_cast<int>(console));
    lib.setCurrentConsole(console);
    CPlaySelectDlg dlg(lib, catalogue);
    ASSERT_TRUE(dlg.create(nullptr, kPlaySelectClassName));
    auto* list = dlg.findControl<CListCtrlUI>("listctrl");
    ASSERT_NE(list, nullptr);
    const int n = catalogue.catalogueCount(console);
    ASSERT_EQ(list->getCount(), n);
    EXPECT_EQ(controlText(dlg, "editNewPlayName"), "New Game");
    if (n > 0) {
      const auto* last = catalogue.catalogueRecord(console, n - 1);
      EXPECT_EQ(list->getItemAt(n - 1)->findSubControl("logo")->getBkImage(), catalogue.presetPicture(last->gameId));
      ui.selectItem(list, n - 1);
      EXPECT_EQ(controlText(dlg, "editNewPlayName"), catalogue.presetDisplayName(last->gameId));
    }
    dlg.close(tk::IDCANCEL);
    dlg.showModal();
  }
}

TEST_F(PlaySelect, OkAddsTheRecordUnderTheTypedNameAndSecondTimeIsRefused) {
  const model::GameConfig& source = *catalogue.catalogueRecord(HostConsole::PS4, 1);
  for (int attempt = 0; attempt < 2; ++attempt) {
    CPlaySelectDlg dlg(lib, catalogue);
    BoxSeen box;
    if (attempt == 1) answerBox(ui, box, tk::IDOK);
    const int result = run(dlg, [&](tk::WindowImplBase& w) {
      ui.selectItem(w, "listctrl", 1);
      setName(w, "New Game");  // typed after selecting: the typed name counts
      ui.click(w, "btnOk");
      if (attempt == 1) {
        EXPECT_EQ(box.title, "Warning ");
        EXPECT_EQ(box.text, "\nA game with the same name is already in list.");
        EXPECT_FALSE(w.isClosed());
        w.close(tk::IDCANCEL);
      }
    });
    if (attempt == 0) {
      EXPECT_EQ(result, tk::IDOK);
      EXPECT_EQ(dlg.chosenGame(), source.gameId);
    } else {
      EXPECT_EQ(result, tk::IDCANCEL);
      EXPECT_EQ(dlg.chosenGame(), -1);
    }
  }
  ASSERT_EQ(lib.count(), 1);
  const model::GameConfig& added = lib.config(0);
  EXPECT_EQ(added.nameText(), "New Game");
  EXPECT_EQ(added.gameId, source.gameId);
  EXPECT_NE(added.switchKey, 0);
  EXPECT_NE(added.color.get(), 0u);
  EXPECT_EQ(std::memcmp(added.keyMap, source.keyMap, sizeof added.keyMap), 0);
}

TEST_F(PlaySelect, NamesAreCheckedAsTypedBlankRefusedBlanksAcceptedLongCut) {
  struct Case {
    std::string typed;
    bool added;
    std::string stored;
  };
  const Case cases[] = {
      {"", false, ""},
      {"   ", true, "   "},
      {std::string(45, 'x'), true, std::string(39, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.size());
    CPlaySelectDlg dlg(lib, catalogue);
    BoxSeen box;
    if (!c.added) answerBox(ui, box, tk::IDOK);
    const int result = run(dlg, [&](tk::WindowImplBase& w) {
      ui.selectItem(w, "listctrl", 0);
      setName(w, c.typed);
      ui.click(w, "btnOk");
      if (!c.added) w.close(tk::IDCANCEL);
    });
    if (c.added) {
      EXPECT_EQ(result, tk::IDOK);
      EXPECT_EQ(lib.config(lib.count() - 1).nameText(), c.stored);
    } else {
      EXPECT_EQ(box.title, "Invalid Name ");
      EXPECT_EQ(box.text, "Game name cannot be blank.");
    }
  }
  EXPECT_EQ(lib.count(), 2);
}

TEST_F(PlaySelect, TheKeyboardAloneChoosesAGameAndEnterAddsIt) {
  CPlaySelectDlg dlg(lib, catalogue);
  const int result = run(dlg, [&](tk::WindowImplBase& w) {
    auto* list = w.findControl<CListCtrlUI>("listctrl");
    ASSERT_EQ(w.getPaintManager().getFocus(), list) << "the game list has the focus when the dialog opens";
    ui.pressKey(w, tk::VK_RIGHT);  // the first game
    ui.pressKey(w, tk::VK_RIGHT);  // the second
    EXPECT_EQ(list->getCurSel(), 1);
    ui.pressKey(w, tk::VK_RETURN);
  });
  EXPECT_EQ(result, tk::IDOK);
  ASSERT_EQ(lib.count(), 1);
  EXPECT_EQ(lib.config(0).gameId, catalogue.catalogueRecord(lib.currentConsole(), 1)->gameId);
}

TEST_F(PlaySelect, OkWithoutASelectionClosesWithTwoAndADoubleClickAddsAtOnce) {
  {
    CPlaySelectDlg dlg(lib, catalogue);
    EXPECT_EQ(run(dlg, [&](tk::WindowImplBase& w) { ui.click(w, "btnOk"); }), tk::IDCANCEL);
    EXPECT_EQ(lib.count(), 0);
  }
  {
    CPlaySelectDlg dlg(lib, catalogue);
    const int result = run(dlg, [&](tk::WindowImplBase& w) {
      auto* list = w.findControl<CListCtrlUI>("listctrl");
      ui.selectItem(list, 2);
      setName(w, "Picked");
      ui.doubleClick(list->getItemAt(2));
    });
    EXPECT_EQ(result, tk::IDOK);
    ASSERT_EQ(lib.count(), 1);
    EXPECT_EQ(lib.config(0).nameText(), "Picked");
  }
  {
    CPlaySelectDlg dlg(lib, catalogue);
    EXPECT_EQ(run(dlg, [&](tk::WindowImplBase& w) { ui.click(w, "closebtn"); }), tk::IDCANCEL);
  }
}

TEST_F(PlaySelect, NoFreeColourAndAFullLibraryAreRefusedWithTheirMessages) {
  // Sixteen records on PS4 use every palette colour of the console.
  for (int i = 0; i < model::kMaxConfigs; ++i) {
    ASSERT_EQ(lib.newConfig(*catalogue.catalogueRecord(HostConsole::PS4, 0), "G" + std::to_string(i)),
              model::AddConfigResult::Added);
  }
  struct Case {
    HostConsole console;
    const char* text;
  };
  for (const Case c : {Case{HostConsole::PS4, "no useful color."}, Case{HostConsole::PS3, " max game number 32 !"}}) {
    SCOPED_TRACE(c.text);
    lib.setCurrentConsole(c.console);
    CPlaySelectDlg dlg(lib, catalogue);
    BoxSeen box;
    answerBox(ui, box, tk::IDOK);
    run(dlg, [&](tk::WindowImplBase& w) {
      ui.selectItem(w, "listctrl", 0);
      setName(w, "One more");
      ui.click(w, "btnOk");
      w.close(tk::IDCANCEL);
    });
    EXPECT_EQ(box.title, "Warning");
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(dlg.chosenGame(), -1);
  }
  EXPECT_EQ(lib.count(), model::kMaxConfigs);
}

TEST(FirstChars, CountsCharactersNotBytes) {
  EXPECT_EQ(firstChars("abc", 2), "ab");
  EXPECT_EQ(firstChars("\xC3\xA9\xC3\xA9\xC3\xA9", 2), "\xC3\xA9\xC3\xA9");
  EXPECT_EQ(firstChars("ab", 39), "ab");
}

// ---- help ---------------------------------------------------------------------

TEST(HelpTexts, WithoutAnAdapterTheVersionsAreZeroAndTheSerialTwelveZeroGroups) {
  const auto labels = helpLabelTexts(HelpInfo{});
  const std::string colon = "\xEF\xBC\x9A";
  EXPECT_EQ(labels[0], "Manager Ver" + colon + "1.90.0");
  EXPECT_EQ(labels[1], "GameEngine Ver" + colon + "0.0.0");
  EXPECT_EQ(labels[2], "Macro Ver" + colon + "0.0.0");
  EXPECT_EQ(labels[3], "Hardware Ver" + colon + "0.0.0");
  EXPECT_EQ(labels[4], "Firmware Ver" + colon + "0.0.0");
  EXPECT_EQ(labels[5], "BootLoader Ver" + colon + "0.0.0");
  EXPECT_EQ(labels[6], "SN" + colon + "00-00-00-00-00-00-00-00-00-00-00-00");
}

TEST(HelpTexts, ShowTheBlocksBytesInDecimalAndTheSerialInLowercaseHex) {
  HelpInfo info;
  info.engineVersion = {2, 10, 3};
  info.macroVersion = {1, 10, 0};
  info.firmwareVersion = {4, 0, 255};
  info.deviceInfo.setHardwareVersion({1, 7, 6});
  info.deviceInfo.setBootVersion({1, 9, 12});
  info.deviceInfo.setSerial({0x4B, 0x56, 0x00, 0xAB, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0xFF});
  const auto labels = helpLabelTexts(info);
  const std::string colon = "\xEF\xBC\x9A";
  EXPECT_EQ(labels[1], "GameEngine Ver" + colon + "2.10.3");
  EXPECT_EQ(labels[2], "Macro Ver" + colon + "1.10.0");
  EXPECT_EQ(labels[3], "Hardware Ver" + colon + "1.7.6");
  EXPECT_EQ(labels[4], "Firmware Ver" + colon + "4.0.255");
  EXPECT_EQ(labels[5], "BootLoader Ver" + colon + "1.9.12");
  EXPECT_EQ(labels[6], "SN" + colon + "4b-56-00-ab-02-03-04-05-06-07-08-ff");
}

TEST_F(DialogUi, HelpShowsTheLabelsAndCopiesNineLines) {
  HelpInfo info;
  info.deviceInfo.setHardwareVersion({1, 7, 6});
  CHelpDlg dlg(info);
  ASSERT_TRUE(dlg.create(nullptr, kHelpClassName));
  const auto expected = helpLabelTexts(info);
  const char* names[] = {"lblManagerVer", "lblGameEngineVer", "lblMacroVer", "lblHardwareVer",
                         "lblFirmwareVer", "lblBootVer", "lblProductSerialNumberVer"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(controlText(dlg, names[i]), expected[static_cast<std::size_t>(i)]);

  tk::setClipboardText("before");
  ui.click(dlg, "btnCopyToClipboard");
  EXPECT_EQ(dlg.showModal(), tk::IDOK);

  std::string text = tk::clipboardText();
  std::vector<std::string> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  ASSERT_EQ(lines.size(), 10u) << text;  // nine lines, the last without a line end
  EXPECT_EQ(lines[0], "Korvex Help Information");
  EXPECT_EQ(lines[1], std::string(28, '-'));
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(lines[2 + i], expected[i]);
  EXPECT_EQ(lines[9], std::string(34, '-'));
}

// ---- news -----------------------------------------------------------------------

class NewsUi : public DialogUi {
 protected:
  void SetUp() override {
    DialogUi::SetUp();
    folder = fs::temp_directory_path() / ("korvex_news_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder);
  }
  void TearDown() override {
    DialogUi::TearDown();
    fs::remove_all(folder);
  }
  // A fresh buffer holding one unread message.
  void hold(const std::string& link, const std::string& label) {
    news = files::NewsBuffer(folder.string());
    const std::string record = files::buildNewsRecord(true, 1, {1, 91, 0}, {26, 12, 30, 4, 0, 0}, "Update", link,
                                                      label, "A new version is out.");
    const auto r = news.intake({reinterpret_cast<const std::uint8_t*>(record.data()), record.size()});
    ASSERT_EQ(r.kind, files::NewsBuffer::Intake::Accepted);
    fs::remove(folder / files::kNewsFileName);  // the intake writes it; the dialog's own write is tested
  }
  bool show(const std::function<void(CMessageDlg&)>& act) {
    CMessageDlg dlg(news);
    if (!dlg.create(nullptr, kMessageDlgName)) return false;
    act(dlg);
    dlg.close(tk::IDOK);
    dlg.showModal();
    return true;
  }
  fs::path folder;
  files::NewsBuffer news{""};
};

TEST_F(NewsUi, TheLinkButtonShowsOnlyWithALabel) {
  hold("https://example.com/news", "");
  ASSERT_TRUE(show([&](CMessageDlg& d) {
    EXPECT_EQ(controlText(d, "newsTitlelbl"), "Update");
    EXPECT_EQ(controlText(d, "messageContentEdit"), "A new version is out.");
    EXPECT_FALSE(d.findControl("btnLink")->isVisible());
    EXPECT_EQ(d.link(), "https://example.com/news");
  }));
  hold("https://example.com/news", "Download");
  ASSERT_TRUE(show([&](CMessageDlg& d) {
    EXPECT_TRUE(d.findControl("btnLink")->isVisible());
    EXPECT_EQ(controlText(d, "btnLink"), "Download");
    fs::create_directories(KORVEX_UI_HOME_RENDER_DIR);
    EXPECT_TRUE(ui.renderToPng(d, KORVEX_UI_HOME_RENDER_DIR "/news.png"));
  }));
}

TEST_F(NewsUi, OnlyWebLinksAreOpened) {
  struct Case {
    const char* link;
    bool opened;
  };
  const Case cases[] = {{"https://example.com/a", true},  {"HTTP://example.com", true},
                        {"file:///usr/bin/xterm", false}, {"/usr/bin/xterm", false},
                        {"mailto:a@example.com", false},  {"https://", false},
                        {"https://a b", false},           {"https:///etc/passwd", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    hold(c.link, "Open");
    const std::size_t before = ui.openedUrls().size();
    ASSERT_TRUE(show([&](CMessageDlg& d) { ui.click(d, "btnLink"); }));
    EXPECT_EQ(ui.openedUrls().size(), before + (c.opened ? 1 : 0));
    if (c.opened) {
      EXPECT_EQ(ui.openedUrls().back(), c.link);
    }
  }
}

TEST_F(NewsUi, TheFirstShowingMarksReadAndRewritesTheFileOnce) {
  hold("", "");
  const fs::path file = folder / files::kNewsFileName;
  ASSERT_TRUE(show([](CMessageDlg&) {}));
  ASSERT_TRUE(fs::exists(file));
  EXPECT_FALSE(news.unread());
  std::ifstream in(file, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(written.size(), news.record().size());
  EXPECT_EQ(written[0], 0);
  EXPECT_TRUE(files::newsDigestMatches(news.record()));

  fs::remove(file);
  ASSERT_TRUE(show([](CMessageDlg&) {}));
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(NewsUi, AnEmptyBufferShowsAnEmptyDialog) {
  ASSERT_TRUE(show([](CMessageDlg& d) {
    EXPECT_EQ(controlText(d, "messageContentEdit"), "");
    EXPECT_FALSE(d.findControl("btnLink")->isVisible());
  }));
}

}  // namespace
}  // namespace korvex::ui

namespace korvex::ui {
namespace {

using namespace korvex::ui::testing;

TEST(ExchangeFileRequest, EachKindHasItsFilterAndExtension) {
  struct Case {
    files::FileKind kind;
    const char* filter;
    const char* pattern;
    const char* extension;
  };
  for (const Case c : {Case{files::FileKind::Config, "kxc(*.kxc)", "*.kxc", "kxc"},
                       Case{files::FileKind::Macro, "kxm(*.kxm)", "*.kxm", "kxm"},
                       Case{files::FileKind::Curve, "kxl(*.kxl)", "*.kxl", "kxl"}}) {
    SCOPED_TRACE(c.filter);
    const tk::FileDialogRequest r = exchangeFileRequest(c.kind, "Title", "Name");
    ASSERT_EQ(r.filters.size(), 2u);
    EXPECT_EQ(r.filters[0].description, c.filter);
    // The type list reads the filter once, then "All files (*)".
    EXPECT_EQ(tk::fileFilterText(r.filters[0]), c.filter);
    EXPECT_EQ(tk::fileFilterText(r.filters[1]), "All files (*)");
    EXPECT_EQ(r.filters[0].patterns, std::vector<std::string>{c.pattern});
    EXPECT_EQ(r.defaultExtension, c.extension);
    EXPECT_EQ(r.defaultName, "Name");
    EXPECT_EQ(r.initialFolder, exchangeInitialFolder(std::getenv("HOME")));
  }
}

TEST(ExchangeFileRequest, EachKindOpensInTheFolderLastUsedForIt) {
  tk::testing::UiDriver ui;  // a scratch settings folder of its own
  const fs::path work = fs::path(::testing::TempDir()) / ("korvex_folders_" + std::to_string(::getpid()));
  fs::create_directories(work / "configs");
  fs::create_directories(work / "macros");
  rememberExchangeFolder(files::FileKind::Config, (work / "configs" / "a.kxc").string());
  rememberExchangeFolder(files::FileKind::Macro, (work / "macros" / "b.kxm").string());
  rememberExchangeFolder(files::FileKind::Config, (work / "configs" / "c.kxc").string());
  EXPECT_EQ(exchangeFileRequest(files::FileKind::Config, "T").initialFolder, (work / "configs").string());
  EXPECT_EQ(exchangeFileRequest(files::FileKind::Macro, "T").initialFolder, (work / "macros").string());
  // Nothing remembered, or a folder that has gone: the first-use rule.
  const std::string firstUse = exchangeInitialFolder(std::getenv("HOME"));
  EXPECT_EQ(exchangeFileRequest(files::FileKind::Curve, "T").initialFolder, firstUse);
  fs::remove_all(work / "macros");
  EXPECT_EQ(exchangeFileRequest(files::FileKind::Macro, "T").initialFolder, firstUse);
  fs::remove_all(work);
}

TEST(ExchangeFileRequest, FirstUseOpensInTheHomeFolderNeverTheProgramsFolder) {
  // The program's folder may be writable (as root even /usr/bin is); the
  // dialogs still open where the user's files are.
  EXPECT_EQ(exchangeInitialFolder("/home/user"), "/home/user");
  EXPECT_NE(exchangeInitialFolder("/home/user"), files::executableFolder());
  const std::string here = fs::current_path().string();
  EXPECT_EQ(exchangeInitialFolder(nullptr), here);
  EXPECT_EQ(exchangeInitialFolder(""), here);
}

// Macros and curves go through the same runs; the curve's own rules are
// that every failed read shows the error codes and an export says nothing.
TEST_F(DialogUi, CurveFilesReportReadErrorsByCodeAndExportSilently) {
  const fs::path dir = fs::temp_directory_path() / ("korvex_curve_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  CHelpDlg owner{HelpInfo{}};
  ASSERT_TRUE(owner.create(nullptr, kHelpClassName));

  const std::string wrongSize = (dir / "short.kxl").string();
  std::ofstream(wrongSize, std::ios::binary) << std::string(60, '\0');
  ui.answerOpenFile(wrongSize);
  BoxSeen box;
  answerBox(ui, box, tk::IDOK);
  EXPECT_EQ(runCurveImport(owner).kind, files::ImportOutcome::Kind::Message);
  EXPECT_EQ(box.title, "Import Curve");
  EXPECT_EQ(box.text, "\nFailed to import file!\n[Error Code:-2,0]");
  EXPECT_EQ(ui.fileRequests().back().filters[0].description, "kxl(*.kxl)");

  model::GameConfig config{};
  config.setNameText("Race: Night");
  const files::CurveBytes flat{};
  const files::ExportPlan plan = files::planCurveExport(config, flat, flat);
  const std::string out = (dir / "curve.kxl").string();
  ui.answerSaveFile(out);
  EXPECT_EQ(runExport(owner, plan).code, files::kWriteOk);
  EXPECT_EQ(ui.fileRequests().back().defaultName, "Race  Night");
  EXPECT_EQ(fs::file_size(out), files::kCurveFileSize);

  ui.answerOpenFile(out);
  const files::ImportOutcome back = runCurveImport(owner);
  EXPECT_EQ(back.kind, files::ImportOutcome::Kind::Accepted);
  owner.close(tk::IDOK);
  owner.showModal();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace korvex::ui
