// The Home page in a main window built offscreen, driven by control name,
// with the emulated adapter behind the worker.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "files/exchange.h"
#include "files/file_formats.h"
#include "files/file_io.h"
#include "model/key_codes.h"
#include "model/text_codec.h"
#include "toolkit/edit.h"
#include "ui/common/list_ctrl.h"
#include "ui/home/file_dialogs.h"
#include "ui/home/home_page.h"
#include "ui/testing/page_test_host.h"

// Qt last: its keyword macros would clash with the records' field names.
#include <QImage>

namespace korvex::ui {
namespace {

using namespace korvex::ui::testing;
using model::HostConsole;
namespace fs = std::filesystem;

class HomeUi : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<HomePage>();
    page = owned.get();
    host.add(std::move(owned));
    ASSERT_TRUE(host.create());
    page->goHome();
  }

  model::ConfigLibrary& lib() { return data->library; }
  CListCtrlUI* list() { return wnd->findControl<CListCtrlUI>("listConfigs"); }
  int items() { return list()->getCount(); }
  std::string itemText(int i, const char* part) {
    tk::CControlUI* c = list()->getItemAt(i)->findSubControl(part);
    return c != nullptr ? c->getText() : std::string();
  }
  void select(int i) { ASSERT_TRUE(ui.selectItem(list(), i)); }
  tk::CButtonUI* save() { return wnd->findControl<tk::CButtonUI>("btnSave"); }

  // Catalogue index of `gameId` in the current console's list.
  int catalogueIndex(std::uint8_t gameId) {
    const model::Catalogue& cat = data->catalogue;
    for (int i = 0; i < cat.catalogueCount(lib().currentConsole()); ++i) {
      if (cat.catalogueRecord(lib().currentConsole(), i)->gameId == gameId) return i;
    }
    return -1;
  }
  // A record made as the New dialog makes it, without the dialog.
  void addRecord(HostConsole console, const std::string& name, int catalogue = 0) {
    const HostConsole before = lib().currentConsole();
    lib().setCurrentConsole(console);
    ASSERT_EQ(lib().newConfig(*data->catalogue.catalogueRecord(console, catalogue), name),
              model::AddConfigResult::Added);
    lib().setCurrentConsole(before);
    // As if the adapter held it: nothing unsaved until a test changes something.
    host.adapterHoldsLibrary();
  }
  void refresh() {
    page->showConsole(lib().block().currentConsole);
    data->refreshDirty();
  }

  PageTestHost host;
  tk::testing::UiDriver& ui = host.ui();
  const fs::path& work = host.work();
  sim::AdapterEmulator* emulator = &host.emulator();
  device::DeviceLink& link = host.link();
  ManagerState* data = &host.state();
  TestMainWnd* wnd = &host.wnd();
  HomePage* page = nullptr;
};

TEST_F(HomeUi, GoHomeShowsThePageWithItsTitleAndBackground) {
  EXPECT_EQ(wnd->currentPage(), page_index::kHome);
  EXPECT_EQ(controlText(*wnd, "btnTitle"), "Home");
  EXPECT_EQ(wnd->findControl("layWndBackground")->getBkImage(), "maim_wnd_background.png");
  EXPECT_EQ(wnd->findControl("imgHost")->getBkImage(), "host_ps4.png");
  // At construction the indicator keeps the layout's state: nothing to save.
  EXPECT_EQ(save()->getText(), "Save");
  EXPECT_FALSE(save()->isEnabled());
}

TEST_F(HomeUi, NewThroughTheGameDialogAddsTheRecordAndShowsAHintOnlyForAGameWithOne) {
  struct Case {
    std::uint8_t gameId;
    bool hasHint;
  };
  for (const Case c : {Case{53, true}, Case{9, false}}) {
    SCOPED_TRACE(static_cast<int>(c.gameId));
    const int index = catalogueIndex(c.gameId);
    ASSERT_GE(index, 0);
    ui.expectDialog("PlaySelectDlg", [&](tk::WindowImplBase& w) {
      ui.selectItem(w, "listctrl", index);
      ui.click(w, "btnOk");
    });
    BoxSeen hint;
    if (c.hasHint) answerBox(ui, hint, tk::IDOK, "PromptDlg");
    ui.click(*wnd, "btnNew");
    ui.processEvents();

    const std::string name(data->catalogue.presetDisplayName(c.gameId));
    ASSERT_GE(items(), 1);
    EXPECT_EQ(itemText(items() - 1, "filename"), name);
    EXPECT_EQ(data->dirtyMask(), 0x05);
    if (c.hasHint) {
      EXPECT_EQ(hint.text, std::string(files::kHintIntro) + std::string(data->catalogue.presetHint(c.gameId)));
    }
  }
  EXPECT_EQ(lib().count(), 2);
  EXPECT_EQ(save()->getText(), "Save *");
  EXPECT_EQ(save()->getTextColor(), kSaveDirtyColor);
  EXPECT_TRUE(save()->isEnabled());
}

TEST_F(HomeUi, EscapeFromTheGameDialogChangesNothing) {
  ui.expectDialog("PlaySelectDlg", [&](tk::WindowImplBase& w) { ui.pressKey(w, tk::VK_ESCAPE); });
  ui.click(*wnd, "btnNew");
  ui.processEvents();
  EXPECT_EQ(lib().count(), 0);
  EXPECT_EQ(data->dirtyMask(), 0);
}

TEST_F(HomeUi, NewAndCopyRefuseAtSixteenRecordsOnEveryConsole) {
  for (int i = 0; i < model::kMaxConfigs; ++i) {
    addRecord(static_cast<HostConsole>(i % model::kConsoleCount), "Game " + std::to_string(i));
  }
  for (int console = 0; console < model::kConsoleCount; ++console) {
    SCOPED_TRACE(console);
    lib().setCurrentConsole(static_cast<HostConsole>(console));
    refresh();
    for (const char* button : {"btnNew", "btnCopy"}) {
      if (std::string(button) == "btnCopy") select(0);
      BoxSeen box;
      answerBox(ui, box, tk::IDOK);
      ui.click(*wnd, button);
      EXPECT_EQ(box.title, "Warning");
      EXPECT_EQ(box.text, "\nConfigurations can not exceed 16.");
    }
  }
  EXPECT_EQ(lib().count(), model::kMaxConfigs);
  EXPECT_EQ(data->dirtyMask(), 0);
}

TEST_F(HomeUi, CopyTakesTheFirstFreeNumberAndNeverTheStartupMarkOrTheSourceKeyAndColour) {
  addRecord(HostConsole::PS4, "Race");
  ASSERT_TRUE(lib().setStartup("Race"));
  addRecord(HostConsole::PS4, "copy(1)Race");
  refresh();
  select(0);
  ui.click(*wnd, "btnCopy");
  ASSERT_EQ(items(), 3);
  EXPECT_EQ(itemText(2, "filename"), "copy(2)Race");
  EXPECT_EQ(itemText(2, "startup"), "");
  EXPECT_EQ(data->dirtyMask(), 0x05);

  const model::GameConfig& source = lib().config(0);
  const model::GameConfig& copy = lib().config(2);
  EXPECT_FALSE(copy.startup());
  for (int other : {0, 1}) {
    EXPECT_NE(copy.switchKey, lib().config(other).switchKey);
    EXPECT_NE(copy.color.get(), lib().config(other).color.get());
  }
  EXPECT_EQ(std::memcmp(copy.keyMap, source.keyMap, sizeof copy.keyMap), 0);
  EXPECT_EQ(std::memcmp(lib().engineSlot(2), lib().engineSlot(0), model::kEngineSlotSize), 0);
}

TEST_F(HomeUi, DeleteAsksAndMarksTheMacroBlockOnlyWhenMacrosWent) {
  struct Case {
    bool withMacro;
    std::uint8_t mask;
  };
  for (const Case c : {Case{false, 0x05}, Case{true, 0x07}}) {
    SCOPED_TRACE(c.withMacro);
    addRecord(HostConsole::PS4, "Doomed");
    addRecord(HostConsole::PS4, "Kept", 1);  // another game: another engine table moves into slot 0
    if (c.withMacro) {
      ASSERT_EQ(lib().macros().newMacro(*lib().findConfig("Doomed", HostConsole::PS4)), model::NewMacroResult::Added);
    }
    host.adapterHoldsLibrary();
    refresh();
    select(0);

    BoxSeen box;
    answerBox(ui, box, tk::IDNO);
    ui.click(*wnd, "btnDelete");
    EXPECT_EQ(box.text, "This configuration will be deleted from Manager.\n Are your sure?");
    EXPECT_EQ(lib().count(), 2);
    EXPECT_EQ(data->dirtyMask(), 0);

    answerBox(ui, box, tk::IDYES);
    ui.click(*wnd, "btnDelete");
    EXPECT_EQ(data->dirtyMask(), c.mask);
    ASSERT_EQ(items(), 1);
    EXPECT_EQ(itemText(0, "filename"), "Kept");
    EXPECT_EQ(lib().count(), 1);
    EXPECT_EQ(lib().macros().count(), 0);
    lib().deleteConfig("Kept");
  }
}

TEST_F(HomeUi, ActionsOnTheSelectionDoNothingWithoutOne) {
  addRecord(HostConsole::PS4, "Alone");
  refresh();
  for (const char* button : {"btnDelete", "btnCopy", "btnExportConfig", "btnStartUp", "btnEdit"}) {
    ui.click(*wnd, button);
  }
  EXPECT_EQ(lib().count(), 1);
  EXPECT_EQ(data->dirtyMask(), 0);
  EXPECT_TRUE(ui.seenDialogs().empty());
}

TEST_F(HomeUi, StartupMarksOneRecordOfTheConsole) {
  addRecord(HostConsole::PS4, "First");
  addRecord(HostConsole::PS4, "Second");
  refresh();
  select(1);
  ui.click(*wnd, "btnStartUp");
  EXPECT_EQ(itemText(0, "startup"), "");
  EXPECT_EQ(itemText(1, "startup"), "Startup");
  EXPECT_EQ(data->dirtyMask(), 0x01);
  // The rebuilt list keeps the item chosen, and each item names its record whole.
  EXPECT_EQ(list()->getCurSel(), 1);
  EXPECT_EQ(list()->getItemAt(1)->getToolTip(), "Second");

  host.adapterHoldsLibrary();
  select(1);
  ui.click(*wnd, "btnStartUp");  // already the start-up one: no change
  EXPECT_EQ(data->dirtyMask(), 0);
}

TEST_F(HomeUi, TheConsoleSwitchGoesRoundTheFiveConsolesAndListsOnlyEach) {
  addRecord(HostConsole::PS4, "On PS4");
  addRecord(HostConsole::Switch, "On Switch A");
  addRecord(HostConsole::Switch, "On Switch B");
  refresh();
  struct Step {
    const char* picture;
    int items;
    bool ps4Only;
    bool switchOnly;
  };
  const Step steps[] = {{"host_xboxone.png", 0, false, false}, {"host_ps3.png", 0, false, false},
                        {"host_xbox360.png", 0, false, false}, {"host_switch.png", 2, false, true},
                        {"host_ps4.png", 1, true, false}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.picture);
    ui.click(*wnd, "btnHostSwith");
    EXPECT_EQ(wnd->findControl("imgHost")->getBkImage(), s.picture);
    EXPECT_EQ(items(), s.items);
    EXPECT_EQ(wnd->findControl("layPs4Only")->isVisible(), s.ps4Only);
    EXPECT_EQ(wnd->findControl("laySwitchOnly")->isVisible(), s.switchOnly);
  }
  EXPECT_EQ(lib().currentConsole(), HostConsole::PS4);
  EXPECT_EQ(data->dirtyMask(), 0);
}

TEST_F(HomeUi, SaveWithOneRecordMakesItStartupAndWritesTheBlocks) {
  addRecord(HostConsole::PS4, "Only");
  data->forgetAdapter();  // unsaved: the adapter holds none of it
  refresh();
  BoxSeen box;
  ui.expectDialog("ProgressDlg", [](tk::WindowImplBase&) {});
  answerBox(ui, box, tk::IDOK);
  ui.click(*wnd, "btnSave");

  EXPECT_EQ(box.title, "Save Configuration ");
  EXPECT_EQ(box.text, "\nSave successfully!");
  EXPECT_EQ(wnd->lastProgressMode, 1);
  EXPECT_TRUE(lib().config(0).startup());
  EXPECT_EQ(itemText(0, "startup"), "Startup");
  EXPECT_EQ(data->dirtyMask(), 0);
  EXPECT_EQ(save()->getText(), "Save");
  EXPECT_EQ(save()->getTextColor(), 0xFF000000u);
  EXPECT_FALSE(save()->isEnabled());

  const auto* block = reinterpret_cast<const std::uint8_t*>(&lib().block());
  const auto config = emulator->readFlash(model::kConfigBlockAddress, model::kConfigBlockSize);
  EXPECT_TRUE(std::equal(config.begin(), config.end(), block));
  const auto* engine = reinterpret_cast<const std::uint8_t*>(&lib().engineBlock());
  const auto flashed = emulator->readFlash(model::kEngineBlockAddress, model::kEngineBlockSize);
  EXPECT_TRUE(std::equal(flashed.begin(), flashed.end(), engine));
}

TEST_F(HomeUi, ASaveThatMakesTheStartupRecordWritesTheConfigurationBlockEvenWhenOnlyMacrosChanged) {
  addRecord(HostConsole::PS4, "Only");
  ASSERT_EQ(lib().macros().newMacro(lib().config(0)), model::NewMacroResult::Added);  // only macros changed
  refresh();
  BoxSeen box;
  ui.expectDialog("ProgressDlg", [](tk::WindowImplBase&) {});
  answerBox(ui, box, tk::IDOK);
  ui.click(*wnd, "btnSave");
  ASSERT_EQ(box.text, "\nSave successfully!");
  const auto config = emulator->readFlash(model::kConfigBlockAddress, model::kConfigBlockSize);
  model::ConfigBlock flashed;
  std::memcpy(&flashed, config.data(), sizeof flashed);
  EXPECT_EQ(flashed.count, 1);
  EXPECT_TRUE(flashed.configs[0].startup());
  EXPECT_EQ(data->dirtyMask(), 0);
}

TEST_F(HomeUi, SaveRefusesTwoRecordsWithoutAStartupRecord) {
  for (int i = 0; i < 2; ++i) addRecord(HostConsole::PS4, "Game " + std::to_string(i));
  data->forgetAdapter();  // unsaved: the adapter holds none of it
  refresh();
  BoxSeen box;
  answerBox(ui, box, tk::IDOK);
  ui.click(*wnd, "btnSave");
  EXPECT_EQ(box.title, "Warning");
  EXPECT_EQ(box.text, "There must be a start up configuration.");
  EXPECT_EQ(emulator->requestCount(device::command::kWriteFlash), 0u);
  EXPECT_EQ(data->dirtyMask(), 0x05);
  for (int i = 0; i < lib().count(); ++i) EXPECT_FALSE(lib().config(i).startup());
}

TEST_F(HomeUi, AFailedSavePostsTheUsbErrorAndKeepsTheMask) {
  addRecord(HostConsole::PS4, "Only");
  data->forgetAdapter();  // unsaved: the adapter holds none of it
  emulator->addFault(sim::Fault{sim::FaultKind::Silence, device::command::kWriteFlash});
  ui.expectDialog("ProgressDlg", [](tk::WindowImplBase&) {});
  ui.click(*wnd, "btnSave");
  ASSERT_TRUE(ui.waitFor([&] { return wnd->usbErrors > 0; }));
  EXPECT_EQ(wnd->usbErrors, 1);
  EXPECT_FALSE(link.lastError().empty());
  // Cut off after its erase, the adapter holds no whole library: every
  // block counts as changed until a Save writes the three again.
  EXPECT_EQ(data->dirtyMask(), model::kAllBlocks);
  EXPECT_EQ(save()->getText(), "Save *");
  EXPECT_TRUE(save()->isEnabled());
}

TEST_F(HomeUi, GlobalSettingsKeepChangesOnlyOnOkAndMarkOnlyARealChange) {
  struct Case {
    int result;
    bool change;
    std::uint8_t mask;
    std::uint8_t keyAfter;
  };
  for (const Case c : {Case{tk::IDOK, true, 0x01, 0x2A}, Case{tk::IDOK, false, 0x00, 0x00},
                       Case{tk::IDCANCEL, true, 0x00, 0x00}, Case{0, true, 0x00, 0x00}}) {
    SCOPED_TRACE(c.result);
    lib().block().globalKeys[0] = 0;
    host.adapterHoldsLibrary();
    page->setGlobalSettingsDialog([&] {
      if (c.change) lib().block().globalKeys[0] = 0x2A;
      return c.result;
    });
    ui.click(*wnd, "btnSettings");
    EXPECT_EQ(data->dirtyMask(), c.mask);
    EXPECT_EQ(lib().block().globalKeys[0], c.keyAfter);
  }
}

// Stands in for the configuration editor: counts its commits.
class CommitCounter : public Page {
 public:
  explicit CommitCounter(int& commits) : commits_(commits) {}
  int pageIndex() const override { return page_index::kConfigEditor; }
  std::string layoutFile() const override { return {}; }
  void addHandlers(NotifyRouter&) override {}
  void bind() override {}
  void commit() override { ++commits_; }

 private:
  int& commits_;
};

TEST(HomePageCommit, HomeCommitsTheEditorOnlyWhenAnEditorPageIsShown) {
  PageTestHost host;
  int commits = 0;
  host.add(std::make_unique<HomePage>());
  host.add(std::make_unique<CommitCounter>(commits));
  ASSERT_TRUE(host.create());
  tk::testing::UiDriver& ui = host.ui();
  TestMainWnd* wnd = &host.wnd();
  for (int shown : {page_index::kConfigEditor, page_index::kMacroEditor, page_index::kNoAdapter}) {
    wnd->selectPage(shown);
    ui.click(*wnd, "btnHome");
    EXPECT_EQ(wnd->currentPage(), page_index::kHome);
  }
  EXPECT_EQ(commits, 2);
}

TEST_F(HomeUi, ADeliveredNewsRecordMarksTheMessageButtonWhichOpensTheNews) {
  const std::string record = files::buildNewsRecord(true, 1, {1, 91, 0}, {26, 12, 30, 4, 0, 0}, "Hello", "", "",
                                                    "Text of the news.");
  auto* button = wnd->findControl("btnMessage");
  EXPECT_FALSE(button->isVisible());
  const auto r = page->deliverNews({reinterpret_cast<const std::uint8_t*>(record.data()), record.size()});
  EXPECT_EQ(r.kind, files::NewsBuffer::Intake::Accepted);
  EXPECT_TRUE(button->isVisible());
  EXPECT_EQ(button->getUserData(), "New Message");
  EXPECT_TRUE(fs::exists(work / files::kNewsFileName));

  std::string title;
  ui.expectDialog("MessageDlg", [&](tk::WindowImplBase& w) {
    title = controlText(w, "newsTitlelbl");
    w.close(tk::IDOK);
  });
  ui.click(*wnd, "btnMessage");
  EXPECT_EQ(title, "Hello");
  EXPECT_EQ(button->getUserData(), "");
  EXPECT_FALSE(data->news.unread());
}

// ---- configuration files ------------------------------------------------------

class HomeFiles : public HomeUi {
 protected:
  // A .kxc of a PS4 record, as the export writes it.
  std::vector<std::uint8_t> exported(const std::string& name) {
    addRecord(HostConsole::PS4, name);
    const auto image = files::buildConfigFile(*lib().findConfig(model::toRecordText(name), HostConsole::PS4));
    lib().deleteConfig(model::toRecordText(name));
    return {image.begin(), image.end()};
  }
  std::string write(const std::string& file, const std::vector<std::uint8_t>& bytes) {
    const std::string path = (work / file).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  static void resign(std::vector<std::uint8_t>& image) {
    std::fill_n(image.begin() + files::kConfigDigestOffset, 16, 0);
    const files::Digest d = files::md5(image);
    std::copy(d.begin(), d.end(), image.begin() + files::kConfigDigestOffset);
  }
};

TEST_F(HomeFiles, ExportProposesTheNameAndImportBringsTheRecordBack) {
  addRecord(HostConsole::PS4, "Call of Duty: Ghosts");
  refresh();
  select(0);
  const std::string path = (work / "out.kxc").string();
  ui.answerSaveFile(path);
  BoxSeen box;
  answerBox(ui, box, tk::IDOK);
  ui.click(*wnd, "btnExportConfig");
  ASSERT_EQ(ui.fileRequests().size(), 1u);
  const tk::FileDialogRequest& req = ui.fileRequests()[0];
  EXPECT_EQ(req.title, "Export Configuration");
  EXPECT_EQ(req.defaultName, "Call of Duty  Ghosts(PS4)");
  EXPECT_EQ(req.defaultExtension, "kxc");
  ASSERT_EQ(req.filters.size(), 2u);
  EXPECT_EQ(req.filters[1].description, "All files");
  EXPECT_EQ(req.filters[0].description, "kxc(*.kxc)");
  EXPECT_EQ(req.filters[0].patterns, std::vector<std::string>{"*.kxc"});
  EXPECT_EQ(req.initialFolder, exchangeInitialFolder(std::getenv("HOME")));
  EXPECT_TRUE(req.confirmOverwrite);
  EXPECT_EQ(box.title, "Export Configuration");
  EXPECT_EQ(box.text, "\nExport successfully!!");
  EXPECT_EQ(fs::file_size(path), files::kConfigFileSize);

  lib().deleteConfig("Call of Duty: Ghosts");
  refresh();
  host.adapterHoldsLibrary();
  ui.answerOpenFile(path);
  ui.click(*wnd, "btnImportConfig");
  ASSERT_EQ(items(), 1);
  EXPECT_EQ(itemText(0, "filename"), "Call of Duty: Ghosts");
  // Slot 0 of the engine block kept the record's table when it went (a
  // removal leaves the last slot's bytes), so only the configuration block
  // differs from what the adapter holds.
  EXPECT_EQ(data->dirtyMask(), model::kDirtyConfigBlock);
  EXPECT_EQ(ui.fileRequests().back().title, "Import Configuration");
}

TEST_F(HomeFiles, ImportRefusalsShowTheirMessageAndChangeNothing) {
  std::vector<std::uint8_t> good = exported("Imported");
  std::vector<std::uint8_t> shortFile(good.begin(), good.end() - 1);
  std::vector<std::uint8_t> longFile = good;
  longFile.push_back(0);
  std::vector<std::uint8_t> tampered = good;
  tampered[0] ^= 1;  // the manager version bytes are covered by the digest too
  std::vector<std::uint8_t> newer = good;
  newer[files::kConfigFormatVersionOffset + 2] = 1;  // 2.0.1
  resign(newer);
  std::vector<std::uint8_t> otherConsole = good;
  {
    model::GameConfig rec = files::configOf(std::span<const std::uint8_t, files::kConfigFileSize>(otherConsole.data(), files::kConfigFileSize));
    rec.setConsole(HostConsole::XboxOne);
    std::memcpy(otherConsole.data() + files::kConfigRecordOffset, &rec, sizeof rec);
    resign(otherConsole);
  }
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* text;
  };
  const Case cases[] = {
      {"863 bytes", shortFile, "\nFailed to import file!\r\n[Error:  Incompatible version]"},
      {"865 bytes", longFile, "\nFailed to import file!\r\n[Error:  Incompatible version]"},
      {"a changed byte", tampered, "\nFailed to verify file!"},
      {"another console", otherConsole, "\nWrong console!"},
      {"version 2.0.1", newer, "Failed to import!\r\n\r\nTry a higher version of Korvex Manager!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.answerOpenFile(write("in.kxc", c.bytes));
    BoxSeen box;
    answerBox(ui, box, tk::IDOK);
    ui.click(*wnd, "btnImportConfig");
    EXPECT_EQ(box.title, "Import Configuration");
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(lib().count(), 0);
  }

  // The same name already on the console.
  addRecord(HostConsole::PS4, "Imported");
  ui.answerOpenFile(write("in.kxc", good));
  BoxSeen box;
  answerBox(ui, box, tk::IDOK);
  ui.click(*wnd, "btnImportConfig");
  EXPECT_EQ(box.text, "\nA game with the same name is already in list.");
  EXPECT_EQ(lib().count(), 1);

  // A cancelled dialog and a file that cannot be opened.
  ui.answerOpenFile(std::nullopt);
  ui.click(*wnd, "btnImportConfig");
  ui.answerOpenFile((work / "missing.kxc").string());
  answerBox(ui, box, tk::IDOK);
  ui.click(*wnd, "btnImportConfig");
  EXPECT_EQ(box.text.rfind("\nFailed to import file!\n[Error Code:-1,", 0), 0u) << box.text;
  EXPECT_EQ(lib().count(), 1);
  EXPECT_EQ(data->dirtyMask(), 0);
}

TEST_F(HomeFiles, AnOccupiedKeyIsAskedAboutAndNoEndsTheImport) {
  std::vector<std::uint8_t> image = exported("Clash");
  addRecord(HostConsole::PS4, "Holder");
  // Make the file's first mapped key the holder's switch key.
  model::GameConfig rec = files::configOf(std::span<const std::uint8_t, files::kConfigFileSize>(image.data(), files::kConfigFileSize));
  rec.keyMap[0][0] = lib().config(0).switchKey;
  if (rec.buttonCount == 0) rec.buttonCount = 1;
  std::memcpy(image.data() + files::kConfigRecordOffset, &rec, sizeof rec);
  resign(image);
  const std::string path = write("clash.kxc", image);

  for (int answer : {tk::IDNO, tk::IDYES}) {
    SCOPED_TRACE(answer);
    ui.answerOpenFile(path);
    BoxSeen box;
    answerBox(ui, box, answer);
    ui.click(*wnd, "btnImportConfig");
    EXPECT_EQ(box.text, "The [" + std::string(model::keyName(lib().config(0).switchKey)) +
                            "] has been occupied!\r\nAre you sure?");
  }
  EXPECT_EQ(lib().count(), 2);
  EXPECT_EQ(data->dirtyMask(), 0x05);
}

}  // namespace
}  // namespace korvex::ui

namespace korvex::ui {
namespace {

// Renders the page with a few records for a look at it (the PNG lands in
// the build tree); the check is that the page and its pictures draw.
TEST_F(HomeUi, RendersWithRecords) {
  addRecord(HostConsole::PS4, "Rainbow Six: Siege", catalogueIndex(53));
  addRecord(HostConsole::PS4, "Battlefield 4", catalogueIndex(9));
  addRecord(HostConsole::PS4, "copy(1)Battlefield 4", catalogueIndex(9));
  ASSERT_TRUE(lib().setStartup("Battlefield 4"));
  data->forgetAdapter();  // unsaved: the adapter holds none of it
  refresh();
  select(1);
  fs::create_directories(KORVEX_UI_HOME_RENDER_DIR);
  EXPECT_TRUE(ui.renderToPng(*wnd, KORVEX_UI_HOME_RENDER_DIR "/home_page.png"));
  host.adapterHoldsLibrary();
  lib().setCurrentConsole(HostConsole::Switch);
  refresh();
  EXPECT_TRUE(ui.renderToPng(*wnd, KORVEX_UI_HOME_RENDER_DIR "/home_page_switch.png"));
  lib().setCurrentConsole(HostConsole::PS4);
  ui.expectDialog("PlaySelectDlg", [&](tk::WindowImplBase& w) {
    ui.selectItem(w, "listctrl", 3);
    EXPECT_TRUE(ui.renderToPng(w, KORVEX_UI_HOME_RENDER_DIR "/play_select.png"));
    w.close(tk::IDCANCEL);
  });
  ui.click(*wnd, "btnNew");
  ui.expectDialog("HelpDlg", [&](tk::WindowImplBase& w) {
    EXPECT_TRUE(ui.renderToPng(w, KORVEX_UI_HOME_RENDER_DIR "/help.png"));
    w.close(tk::IDOK);
  });
  ui.click(*wnd, "btnhelp");
}

}  // namespace
}  // namespace korvex::ui

namespace korvex::ui {
namespace {

using namespace korvex::ui::testing;

// Everyday use with the keyboard and the list's selection.
class HomeKeys : public HomeUi {
 protected:
  static constexpr std::uint32_t kLeftCtrl = 37, kLeftShift = 50;  // X key codes
  void withKeys(std::initializer_list<std::uint32_t> held, std::uint32_t vk) {
    for (std::uint32_t key : held) ui.desktopKey(*wnd, key);
    ui.pressKey(*wnd, vk);
    for (std::uint32_t key : held) ui.desktopKey(*wnd, key, true);
  }
  bool enabled(const char* name) { return wnd->findControl(name)->isEnabled(); }
};

TEST_F(HomeKeys, ButtonsThatNeedASelectionAreDisabledWithoutOne) {
  const char* needing[] = {"btnCopy", "btnDelete", "btnEdit", "btnStartUp", "btnExportConfig"};
  for (const char* name : needing) EXPECT_FALSE(enabled(name)) << name;
  EXPECT_TRUE(enabled("btnNew"));
  EXPECT_TRUE(enabled("btnImportConfig"));
  addRecord(HostConsole::PS4, "One");
  refresh();
  select(0);
  for (const char* name : needing) EXPECT_TRUE(enabled(name)) << name;
  BoxSeen box;
  answerBox(ui, box, tk::IDYES);
  ui.click(*wnd, "btnDelete");
  for (const char* name : needing) EXPECT_FALSE(enabled(name)) << name;
}

TEST_F(HomeKeys, ACopyIsSelectedAndScrolledIntoViewAndRebuildsKeepTheSelection) {
  for (int i = 0; i < 9; ++i) addRecord(HostConsole::PS4, "Game " + std::to_string(i));
  refresh();
  select(8);
  ui.click(*wnd, "btnCopy");
  ASSERT_EQ(items(), 10);
  EXPECT_EQ(list()->getCurSel(), 9);
  EXPECT_EQ(itemText(9, "filename"), "copy(1)Game 8");
  const tk::TRect view = list()->getPos();
  const tk::TRect copy = list()->getItemAt(9)->getPos();
  EXPECT_GE(copy.top, view.top);
  EXPECT_LE(copy.bottom, view.bottom) << "the copy is inside the visible part of the list";
  // Start-up rebuilds the list: the item and the scroll position stay.
  const tk::TSize scroll = list()->getScrollPos();
  ui.click(*wnd, "btnStartUp");
  EXPECT_EQ(list()->getCurSel(), 9);
  EXPECT_EQ(list()->getScrollPos().cy, scroll.cy);
}

TEST_F(HomeKeys, ArrowsAndTypeAheadMoveTheSelectionInTheList) {
  for (const char* name : {"Apex", "Battlefield", "Crew", "Dirt", "Elden"}) addRecord(HostConsole::PS4, name);
  refresh();
  list()->setFocus();
  struct Step {
    std::uint32_t vk;
    int selected;
  } steps[] = {{tk::VK_RIGHT, 0}, {tk::VK_RIGHT, 1}, {tk::VK_DOWN, 3}, {tk::VK_LEFT, 2},
               {tk::VK_END, 4},   {tk::VK_UP, 2},    {'B', 1},         {tk::VK_HOME, 0}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.vk);
    ui.pressKey(*wnd, step.vk);
    EXPECT_EQ(list()->getCurSel(), step.selected);
  }
  EXPECT_TRUE(enabled("btnEdit"));
}

TEST_F(HomeKeys, EachShortcutRunsItsAction) {
  addRecord(HostConsole::PS4, "One");
  refresh();
  select(0);
  // Ctrl+N: New Game; F1: Help.
  ui.expectDialog("PlaySelectDlg", tk::IDCANCEL);
  withKeys({kLeftCtrl}, 'N');
  ui.expectDialog("HelpDlg", tk::IDOK);
  withKeys({}, tk::VK_F1);
  // Ctrl+I: the import's file dialog; Ctrl+Shift+E: the export's.
  ui.answerOpenFile(std::nullopt);
  withKeys({kLeftCtrl}, 'I');
  ui.answerSaveFile(std::nullopt);
  withKeys({kLeftCtrl, kLeftShift}, 'E');
  ASSERT_EQ(ui.fileRequests().size(), 2u);
  EXPECT_EQ(ui.fileRequests()[0].title, "Import Configuration");
  EXPECT_EQ(ui.fileRequests()[1].title, "Export Configuration");
  // Delete asks its question; No keeps the record.
  BoxSeen box;
  answerBox(ui, box, tk::IDNO);
  withKeys({}, tk::VK_DELETE);
  EXPECT_EQ(box.text, kMsgDeleteConfirm);
  EXPECT_EQ(lib().count(), 1);
  // Ctrl+S: Save; Ctrl+E: the editor.
  data->forgetAdapter();  // unsaved: the adapter holds none of it
  BoxSeen saved;
  ui.expectDialog("ProgressDlg", [](tk::WindowImplBase&) {});
  answerBox(ui, saved, tk::IDOK);
  withKeys({kLeftCtrl}, 'S');
  EXPECT_EQ(saved.text, "\nSave successfully!");
  withKeys({kLeftCtrl}, 'E');
  EXPECT_EQ(wnd->currentPage(), page_index::kConfigEditor);
  EXPECT_EQ(data->currentConfig(), &lib().config(0));
}

TEST_F(HomeKeys, EnterInTheListEditsTheSelectedConfiguration) {
  addRecord(HostConsole::PS4, "One");
  refresh();
  select(0);
  list()->setFocus();
  ui.pressKey(*wnd, tk::VK_RETURN);
  EXPECT_EQ(wnd->currentPage(), page_index::kConfigEditor);
}

}  // namespace
}  // namespace korvex::ui

namespace korvex::ui {
namespace {

TEST_F(HomeKeys, TabWalksThePageInReadingOrderWithAVisibleRing) {
  addRecord(HostConsole::PS4, "One");
  refresh();
  select(0);
  data->forgetAdapter();  // unsaved: the adapter holds none of it
  tk::CPaintManagerUI& pm = wnd->getPaintManager();
  // From the frame's title row down the console column, then the list side.
  const char* order[] = {"btnHome", "closebtn", "btnHostSwith", "btnReload", "btnBackup", "btnRestore",
                         "btnhelp", "btnSettings", "btnSave",
                         "listConfigs", "btnNew", "btnCopy", "btnDelete", "btnEdit", "btnStartUp",
                         "btnImportConfig", "btnExportConfig", "btnHome"};
  pm.killFocus();
  for (const char* name : order) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(pm.moveFocus(true));
    ASSERT_EQ(pm.getFocus(), wnd->findControl(name));
  }
  // The ring in the accent colour just outside the focused control.
  while (pm.getFocus() != wnd->findControl("btnNew")) ASSERT_TRUE(pm.moveFocus(true));
  const std::string shot = (work / "focus.png").string();
  ASSERT_TRUE(ui.renderToPng(*wnd, shot));
  QImage image(QString::fromStdString(shot));
  const tk::TRect pos = wnd->findControl("btnNew")->getPos();
  EXPECT_EQ(image.pixel(pos.left + 10, pos.bottom + 1) & 0xFFFFFF, 0x2FA4FFu);
  EXPECT_EQ(image.pixel(pos.left + 10, pos.top - 2) & 0xFFFFFF, 0x2FA4FFu);
}

}  // namespace
}  // namespace korvex::ui

namespace korvex::ui {
namespace {

TEST_F(HomeKeys, ADroppedConfigurationFileIsImportedAsImportWouldAndOtherFilesAreLeft) {
  addRecord(HostConsole::PS4, "Dropped");
  const auto plan = files::planConfigExport(lib(), "Dropped");
  ASSERT_TRUE(plan);
  const std::string path = (work / "dropped.KXC").string();
  ASSERT_TRUE(files::writeExport(*plan, path).ok());
  lib().deleteConfig("Dropped");
  refresh();
  host.adapterHoldsLibrary();
  // Not a configuration file: nothing happens.
  wnd->dropFiles({(work / "notes.txt").string()});
  EXPECT_EQ(lib().count(), 0);
  wnd->dropFiles({path});
  ASSERT_EQ(lib().count(), 1);
  EXPECT_EQ(lib().config(0).nameText(), "Dropped");
  EXPECT_EQ(list()->getCurSel(), 0);
  EXPECT_EQ(data->dirtyMask(), model::kDirtyConfigBlock);  // its table is still in engine slot 0
}

}  // namespace
}  // namespace korvex::ui

namespace korvex::ui {
namespace {

// A configuration named elsewhere with bytes that are no text in the locale
// ("Caf\xe9", Latin-1) is found by its place for every action of the page.
TEST_F(HomeUi, AConfigurationWhoseNameIsNoTextInTheLocaleIsFoundByItsPlace) {
  addRecord(HostConsole::PS4, "First");
  addRecord(HostConsole::PS4, "Second", 1);
  lib().config(1).setNameText("Caf\xe9");
  host.adapterHoldsLibrary();
  refresh();

  select(1);
  ui.click(*wnd, "btnStartUp");
  EXPECT_TRUE(lib().config(1).startup());
  select(1);
  ui.click(*wnd, "btnCopy");
  ASSERT_EQ(lib().count(), 3);
  EXPECT_EQ(lib().config(2).nameText(), "copy(1)Caf\xe9");

  const std::string path = (work / "cafe.kxc").string();
  select(1);
  ui.answerSaveFile(path);
  BoxSeen box;
  answerBox(ui, box, tk::IDOK);
  ui.click(*wnd, "btnExportConfig");
  EXPECT_EQ(box.text, "\nExport successfully!!");
  EXPECT_EQ(fs::file_size(path), files::kConfigFileSize);

  select(1);
  ui.click(*wnd, "btnEdit");
  EXPECT_EQ(data->currentConfigIndex(), 1);
  wnd->selectPage(page_index::kHome);

  refresh();
  select(1);
  answerBox(ui, box, tk::IDYES);
  ui.click(*wnd, "btnDelete");
  ASSERT_EQ(lib().count(), 2);
  EXPECT_EQ(lib().config(0).nameText(), "First");
  EXPECT_EQ(lib().config(1).nameText(), "copy(1)Caf\xe9");
}

}  // namespace
}  // namespace korvex::ui
