// What the adapter holds, on the Home page: loading it when an adapter that
// runs normally arrives, Reload, verified saves, Back up and Restore.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "device/device_link.h"
#include "device/flash_image.h"
#include "files/backup_file.h"
#include "files/exchange.h"
#include "model/library_check.h"
#include "sim/adapter_emulator.h"
#include "toolkit/controls.h"
#include "ui/frame/library_tasks.h"
#include "ui/home/help_dlg.h"
#include "ui/home/home_page.h"
#include "ui/testing/page_test_host.h"

namespace korvex::ui {
namespace {

using namespace korvex::ui::testing;
using model::HostConsole;
namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

class HomeLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<HomePage>();
    page = owned.get();
    host.add(std::move(owned));
    ASSERT_TRUE(host.create());
    page->goHome();
  }

  model::ConfigLibrary& lib() { return host.library(); }
  void addRecord(const std::string& name, int catalogue = 0) {
    ASSERT_EQ(lib().newConfig(*host.state().catalogue.catalogueRecord(HostConsole::PS4, catalogue), name),
              model::AddConfigResult::Added);
    host.state().refreshDirty();
  }
  // Puts these three blocks into the adapter, as a save would.
  void flashBlocks(const Bytes& macros, const Bytes& configs, const Bytes& engine) {
    std::string error;
    ASSERT_TRUE(device::buildSaveJob(host.link().job(), 0x07, macros, configs, engine, error)) << error;
    ui.expectDialog("ProgressDlg", [](tk::WindowImplBase&) {});
    ASSERT_EQ(host.wnd().runJobWithProgress(progress_mode::kSave), ProgressResult::Done) << host.link().lastError();
  }
  Bytes adapterBlocks() {
    Bytes all = host.emulator().readFlash(model::kMacroBlockAddress, model::kMacroBlockSize);
    for (auto [address, size] : {std::pair{model::kConfigBlockAddress, model::kConfigBlockSize},
                                 std::pair{model::kEngineBlockAddress, model::kEngineBlockSize}}) {
      const Bytes part = host.emulator().readFlash(address, size);
      all.insert(all.end(), part.begin(), part.end());
    }
    return all;
  }
  static Bytes bytes(std::span<const std::uint8_t> s) { return Bytes(s.begin(), s.end()); }
  Bytes libraryBlocks() { return model::libraryImage(lib()); }
  // The adapter arrives (and runs normally): the page reads what it holds.
  void arrive() {
    ui.expectDialog("ProgressDlg", [](tk::WindowImplBase&) {});
    host.wnd().sendMessage(kMsgAdapterReady);
  }
  bool noteShown() { return host.wnd().findControl("lblLibraryNote")->isVisible(); }
  // A manager started afresh: nothing held, nothing known of the adapter.
  void freshStart() {
    std::memset(&lib().block(), 0, sizeof(model::ConfigBlock));
    std::memset(&lib().engineBlock(), 0, sizeof(model::EngineBlock));
    std::memset(&lib().macros().block(), 0, sizeof(model::MacroBlock));
    host.state().forgetAdapter();
  }
  // What the library holds now counts as what the adapter holds: nothing is unsaved.
  void nothingUnsaved() { host.state().adapterWrote(model::kAllBlocks); }
  std::string save() { return host.wnd().findControl("btnSave")->getText(); }

  PageTestHost host;
  tk::testing::UiDriver& ui = host.ui();
  HomePage* page = nullptr;
};

TEST_F(HomeLibrary, ALibrarySavedIsLoadedByteForByteWhenTheAdapterArrives) {
  addRecord("First");
  addRecord("Second", 1);
  ASSERT_TRUE(lib().setStartup("First"));
  BoxSeen box;
  ui.expectDialog("ProgressDlg", [](tk::WindowImplBase&) {});
  answerBox(ui, box, tk::IDOK);
  ui.click(host.wnd(), "btnSave");
  ASSERT_EQ(box.text, "\nSave successfully!");
  const Bytes saved = libraryBlocks();
  // A manager started afresh holds nothing; the arrival loads the adapter's.
  freshStart();
  arrive();
  EXPECT_EQ(libraryBlocks(), saved);
  EXPECT_EQ(lib().count(), 2);
  EXPECT_FALSE(noteShown());
  EXPECT_EQ(host.state().dirtyMask(), 0);
  EXPECT_EQ(host.wnd().findControl<tk::CLabelUI>("lblConfigCount")->getText(), "2 of 16 in all");
}

TEST_F(HomeLibrary, ErasedAndAllZeroBlocksLoadAsAnEmptyLibrary) {
  for (std::uint8_t fill : {0xFF, 0x00}) {
    SCOPED_TRACE(int(fill));
    flashBlocks(Bytes(model::kMacroBlockSize, fill), Bytes(model::kConfigBlockSize, fill),
                Bytes(model::kEngineBlockSize, fill));
    addRecord("Before");
    nothingUnsaved();
    arrive();
    EXPECT_EQ(lib().count(), 0);
    EXPECT_FALSE(noteShown());
  }
}

TEST_F(HomeLibrary, ADamagedBlockLeavesTheLibraryAndShowsTheLine) {
  const std::function<void(model::ConfigBlock&, model::MacroBlock&)> damage[] = {
      [](model::ConfigBlock& c, model::MacroBlock&) { c.count = 17; },
      [](model::ConfigBlock& c, model::MacroBlock&) { c.currentConsole = 9; },
      [](model::ConfigBlock& c, model::MacroBlock&) { c.configs[0].setConsole(static_cast<HostConsole>(7)); },
      [](model::ConfigBlock& c, model::MacroBlock&) { std::memset(c.configs[0].name, 'x', sizeof c.configs[0].name); },
      [](model::ConfigBlock& c, model::MacroBlock&) { c.configs[0].gameId = 250; },
  };
  addRecord("Kept");
  nothingUnsaved();
  const Bytes before = libraryBlocks();
  for (std::size_t i = 0; i < std::size(damage); ++i) {
    SCOPED_TRACE(i);
    auto configs = std::make_unique<model::ConfigBlock>(lib().block());
    auto macros = std::make_unique<model::MacroBlock>(lib().macros().block());
    damage[i](*configs, *macros);
    flashBlocks(bytes(model::bytesOf(*macros)), bytes(model::bytesOf(*configs)),
                bytes(model::bytesOf(lib().engineBlock())));
    nothingUnsaved();  // as if the adapter had held the library until now
    arrive();
    EXPECT_EQ(libraryBlocks(), before);
    EXPECT_TRUE(noteShown());
    EXPECT_EQ(host.wnd().findControl("lblLibraryNote")->getText(), kMsgLibraryUnreadable);
  }
}

TEST_F(HomeLibrary, ArrivalNeverLoadsOverUnsavedChangesAndReloadAsksFirst) {
  flashBlocks(Bytes(model::kMacroBlockSize, 0), Bytes(model::kConfigBlockSize, 0), Bytes(model::kEngineBlockSize, 0));
  addRecord("Unsaved");
  host.wnd().sendMessage(kMsgAdapterReady);  // no read: nothing asked, nothing shown
  EXPECT_EQ(lib().count(), 1);
  BoxSeen box;
  answerBox(ui, box, tk::IDNO);
  ui.click(host.wnd(), "btnReload");
  EXPECT_EQ(box.text, kMsgReloadConfirm);
  EXPECT_EQ(lib().count(), 1);
  answerBox(ui, box, tk::IDYES);
  ui.expectDialog("ProgressDlg", [](tk::WindowImplBase&) {});
  ui.click(host.wnd(), "btnReload");
  EXPECT_EQ(lib().count(), 0);
  EXPECT_EQ(save(), "Save");
}

TEST_F(HomeLibrary, ACutOffSaveShowsTheLineAndTheNextSaveWritesAllThreeBlocks) {
  // The adapter's library is known (an empty one was read), so a new
  // configuration is a save of two blocks only.
  flashBlocks(Bytes(model::kMacroBlockSize, 0), Bytes(model::kConfigBlockSize, 0), Bytes(model::kEngineBlockSize, 0));
  arrive();
  addRecord("One");
  ASSERT_EQ(host.state().saveMask(), model::kDirtyConfigBlock | model::kDirtyEngineBlock);
  std::string error;
  const auto faults = sim::parseFaults("drop-write+3", error);
  ASSERT_TRUE(faults) << error;
  for (const sim::Fault& f : *faults) host.emulator().addFault(f);
  ui.expectDialog("ProgressDlg", [](tk::WindowImplBase&) {});
  ui.click(host.wnd(), "btnSave");
  ASSERT_TRUE(ui.waitFor([&] { return host.wnd().usbErrors > 0; }));
  EXPECT_NE(host.link().lastError().find("Verify Flash: the adapter does not hold what was written at 0x"),
            std::string::npos)
      << host.link().lastError();
  EXPECT_EQ(save(), "Save *");
  EXPECT_TRUE(noteShown());
  EXPECT_EQ(host.wnd().findControl("lblLibraryNote")->getText(), kMsgSaveCutOff);
  EXPECT_EQ(host.state().saveMask(), 0x07);
  // For a look at the line (the PNG lands in the build tree).
  fs::create_directories(KORVEX_UI_HOME_RENDER_DIR);
  EXPECT_TRUE(ui.renderToPng(host.wnd(), KORVEX_UI_HOME_RENDER_DIR "/home_save_cut_off.png"));

  // The next Save writes the whole library, and it reads back sound.
  host.emulator().setFaults({});
  const std::uint64_t writesBefore = host.emulator().requestCount(device::command::kWriteFlash);
  BoxSeen box;
  ui.expectDialog("ProgressDlg", [](tk::WindowImplBase&) {});
  answerBox(ui, box, tk::IDOK);
  ui.click(host.wnd(), "btnSave");
  ASSERT_EQ(box.text, kMsgSaveOk);
  EXPECT_EQ(host.emulator().requestCount(device::command::kWriteFlash) - writesBefore, 316u + 316u + 1261u);
  EXPECT_FALSE(noteShown());
  EXPECT_EQ(save(), "Save");
  const Bytes saved = libraryBlocks();
  EXPECT_EQ(adapterBlocks(), saved);
  arrive();
  EXPECT_FALSE(noteShown());
  EXPECT_EQ(libraryBlocks(), saved);
}

TEST_F(HomeLibrary, ASaveOverALibraryAnotherProgramWroteAsksAndNeverWritesAMix) {
  // Library A is what the manager read; then another program (korvexctl
  // restore) writes library B into the adapter behind its back.
  addRecord("Alpha");
  ASSERT_TRUE(lib().setStartup("Alpha"));
  host.adapterHoldsLibrary();
  ASSERT_EQ(host.state().saveMask(), 0);
  auto other = std::make_unique<model::MacroLibrary>();
  model::ConfigLibrary b(*other, host.state().catalogue);
  b.setCurrentConsole(HostConsole::XboxOne);
  ASSERT_EQ(b.newConfig(*host.state().catalogue.catalogueRecord(HostConsole::XboxOne, 3), "Bravo"),
            model::AddConfigResult::Added);
  ASSERT_EQ(other->newMacro(b.config(0)), model::NewMacroResult::Added);
  const Bytes libraryB = model::libraryImage(b);
  const auto flashB = [&] {
    flashBlocks(bytes(model::bytesOf(other->block())), bytes(model::bytesOf(b.block())),
                bytes(model::bytesOf(b.engineBlock())));
  };
  flashB();
  const std::uint64_t erases = host.emulator().requestCount(device::command::kEraseFlash);

  // A change here and Save: the question, and Cancel writes nothing.
  addRecord("Charlie", 3);
  ASSERT_EQ(host.state().saveMask(), model::kDirtyConfigBlock | model::kDirtyEngineBlock);
  BoxSeen question;
  ui.expectDialog("ProgressDlg", [](tk::WindowImplBase&) {});
  answerBox(ui, question, tk::IDCANCEL);
  ui.click(host.wnd(), "btnSave");
  EXPECT_EQ(question.title, "Warning");
  EXPECT_EQ(question.text, kMsgAdapterChanged);
  EXPECT_EQ(host.emulator().requestCount(device::command::kEraseFlash), erases) << "nothing was erased";
  EXPECT_EQ(adapterBlocks(), libraryB);
  EXPECT_EQ(save(), "Save *");

  // No: this manager's whole library replaces B.
  BoxSeen done;
  ui.expectDialog("ProgressDlg", [](tk::WindowImplBase&) {});
  answerBox(ui, question, tk::IDNO);
  ui.expectDialog("ProgressDlg", [](tk::WindowImplBase&) {});
  answerBox(ui, done, tk::IDOK);
  ui.click(host.wnd(), "btnSave");
  EXPECT_EQ(question.text, kMsgAdapterChanged);
  EXPECT_EQ(done.text, kMsgSaveOk);
  EXPECT_EQ(adapterBlocks(), libraryBlocks());
  EXPECT_EQ(lib().count(), 2);

  // Yes: what the adapter holds now is loaded instead, and nothing written.
  flashB();
  addRecord("Delta", 4);
  const std::uint64_t erasesBeforeYes = host.emulator().requestCount(device::command::kEraseFlash);
  ui.expectDialog("ProgressDlg", [](tk::WindowImplBase&) {});
  answerBox(ui, question, tk::IDYES);
  ui.expectDialog("ProgressDlg", [](tk::WindowImplBase&) {});
  ui.click(host.wnd(), "btnSave");
  EXPECT_EQ(question.text, kMsgAdapterChanged);
  EXPECT_EQ(host.emulator().requestCount(device::command::kEraseFlash), erasesBeforeYes);
  EXPECT_EQ(libraryBlocks(), libraryB);
  EXPECT_EQ(adapterBlocks(), libraryB);
  EXPECT_EQ(save(), "Save");
}

TEST_F(HomeLibrary, BackupThenRestoreIntoAnErasedAdapterGivesTheSameFlash) {
  addRecord("Alpha");
  addRecord("Beta", 2);
  flashBlocks(bytes(model::bytesOf(lib().macros().block())), bytes(model::bytesOf(lib().block())),
              bytes(model::bytesOf(lib().engineBlock())));
  const Bytes flashed = adapterBlocks();
  const std::string path = (host.work() / "korvex.kxb").string();
  ui.expectDialog("ProgressDlg", [](tk::WindowImplBase&) {});
  ui.answerSaveFile(path);
  BoxSeen box;
  answerBox(ui, box, tk::IDOK);
  ui.click(host.wnd(), "btnBackup");
  ASSERT_EQ(box.text, kMsgBackupOk);
  EXPECT_EQ(fs::file_size(path), files::kBackupFileSize);
  EXPECT_EQ(ui.fileRequests().back().defaultName, kBackupDefaultName);

  flashBlocks(Bytes(model::kMacroBlockSize, 0xFF), Bytes(model::kConfigBlockSize, 0xFF),
              Bytes(model::kEngineBlockSize, 0xFF));
  while (lib().count() > 0) lib().deleteConfig(lib().config(0).nameText());
  ui.answerOpenFile(path);
  BoxSeen confirm, done;
  answerBox(ui, confirm, tk::IDYES);
  ui.expectDialog("ProgressDlg", [](tk::WindowImplBase&) {});
  answerBox(ui, done, tk::IDOK);
  ui.click(host.wnd(), "btnRestore");
  EXPECT_EQ(confirm.text, kMsgRestoreConfirm);
  EXPECT_EQ(done.text, kMsgRestoreOk);
  EXPECT_EQ(adapterBlocks(), flashed);
  EXPECT_EQ(lib().count(), 2) << "the manager shows what was restored";
}

TEST_F(HomeLibrary, BackUpNeverKeepsDataDamagedOnItsWayBack) {
  addRecord("Alpha");
  flashBlocks(bytes(model::bytesOf(lib().macros().block())), bytes(model::bytesOf(lib().block())),
              bytes(model::bytesOf(lib().engineBlock())));
  std::string error;
  // Every reply from the 401st on has its first data byte changed: the
  // first read passes the checks, and the second differs from it.
  const auto faults = sim::parseFaults("bad-data@read+400", error);
  ASSERT_TRUE(faults) << error;
  for (const sim::Fault& f : *faults) host.emulator().addFault(f);
  const std::string path = (host.work() / "bad.kxb").string();
  ui.expectDialog("ProgressDlg", [](tk::WindowImplBase&) {});
  ui.click(host.wnd(), "btnBackup");
  ASSERT_TRUE(ui.waitFor([&] { return host.wnd().usbErrors > 0; }));
  EXPECT_EQ(host.link().lastError(),
            "Read Korvex: two reads of what the adapter holds differ; the link damaged data on its way");
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(ui.fileRequests().empty()) << "no file was asked for";
}

TEST_F(HomeLibrary, ADamagedBackupIsRefusedAndNothingIsWritten) {
  addRecord("Alpha");
  const std::string path = (host.work() / "damaged.kxb").string();
  Bytes image = files::buildBackupFile(lib());
  image[40000] ^= 0x07;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                              static_cast<std::streamsize>(image.size()));
  ui.answerOpenFile(path);
  BoxSeen box;
  answerBox(ui, box, tk::IDOK);
  ui.click(host.wnd(), "btnRestore");
  EXPECT_EQ(box.title, kRestoreTitle);
  EXPECT_EQ(box.text, std::string(kMsgBackupRefused) + "digest mismatch");
  EXPECT_EQ(host.emulator().requestCount(device::command::kWriteFlash), 0u);
}

// A backup handed to the page (dropped, or named on the command line) skips
// the open dialog but not the question: No writes nothing, Yes restores.
// Macros and curves need the configuration they belong to.
TEST_F(HomeLibrary, AHandedBackupAsksBeforeItIsRestoredAndAMacroNeedsItsConfiguration) {
  addRecord("Alpha");
  const std::string path = (host.work() / "handed.kxb").string();
  const Bytes image = files::buildBackupFile(lib());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                              static_cast<std::streamsize>(image.size()));
  const std::size_t dialogsBefore = ui.fileRequests().size();
  BoxSeen no;
  answerBox(ui, no, tk::IDNO);
  EXPECT_TRUE(page->dropFile(path));
  EXPECT_EQ(no.text, kMsgRestoreConfirm);
  EXPECT_EQ(host.emulator().requestCount(device::command::kWriteFlash), 0u);
  BoxSeen yes, done;
  answerBox(ui, yes, tk::IDYES);
  ui.expectDialog("ProgressDlg", [](tk::WindowImplBase&) {});
  answerBox(ui, done, tk::IDOK);
  EXPECT_TRUE(page->dropFile(path));
  EXPECT_EQ(done.text, kMsgRestoreOk);
  EXPECT_GT(host.emulator().requestCount(device::command::kWriteFlash), 0u);
  EXPECT_EQ(ui.fileRequests().size(), dialogsBefore) << "no open dialog for a handed file";

  BoxSeen choose;
  answerBox(ui, choose, tk::IDOK);
  EXPECT_TRUE(page->dropFile((host.work() / "some.KXM").string()));
  EXPECT_EQ(choose.title, files::kTitleImportMacro);
  EXPECT_EQ(choose.text, kMsgChooseConfigFirst);
  EXPECT_FALSE(page->dropFile((host.work() / "notes.txt").string()));
}

}  // namespace
}  // namespace korvex::ui

namespace korvex::ui {
namespace {

TEST_F(HomeLibrary, AfterAnUnreadableLoadSaveReplacesAllThreeBlocks) {
  // A macro block no library can hold, beside sound others.
  auto macros = std::make_unique<model::MacroBlock>();
  std::memset(macros.get(), 0, sizeof *macros);
  macros->count = 40;
  flashBlocks(bytes(model::bytesOf(*macros)), Bytes(model::kConfigBlockSize, 0), Bytes(model::kEngineBlockSize, 0));
  arrive();
  ASSERT_TRUE(noteShown());
  EXPECT_EQ(host.wnd().findControl("lblLibraryNote")->getToolTip(), "macro block: it holds 40 macros; at most 30 fit");
  addRecord("Fresh");
  // Save asks before it replaces what could not be read; No writes nothing.
  BoxSeen question, box;
  const auto writes = host.emulator().requestCount(device::command::kWriteFlash);
  answerBox(ui, question, tk::IDNO);
  ui.click(host.wnd(), "btnSave");
  EXPECT_EQ(question.text, kMsgReplaceUnreadable);
  EXPECT_EQ(host.emulator().requestCount(device::command::kWriteFlash), writes);
  answerBox(ui, question, tk::IDYES);
  ui.expectDialog("ProgressDlg", [](tk::WindowImplBase&) {});
  answerBox(ui, box, tk::IDOK);
  ui.click(host.wnd(), "btnSave");
  ASSERT_EQ(box.text, "\nSave successfully!");
  EXPECT_FALSE(noteShown());
  // The adapter holds one whole library again: the next start loads it.
  freshStart();
  arrive();
  EXPECT_FALSE(noteShown());
  ASSERT_EQ(lib().count(), 1);
  EXPECT_EQ(lib().config(0).nameText(), "Fresh");
}

}  // namespace
}  // namespace korvex::ui

namespace korvex::ui {
namespace {

// Deleting the only configuration and saving empties the adapter: the next
// start lists nothing (an empty console needs no start-up record).
TEST_F(HomeLibrary, DeletingEveryConfigurationAndSavingLeavesTheAdapterWithNone) {
  addRecord("Only");
  ASSERT_TRUE(lib().setStartup("Only"));
  BoxSeen box;
  ui.expectDialog("ProgressDlg", [](tk::WindowImplBase&) {});
  answerBox(ui, box, tk::IDOK);
  ui.click(host.wnd(), "btnSave");
  ASSERT_EQ(box.text, "\nSave successfully!");

  page->showConsole(0);
  ASSERT_TRUE(ui.selectItem(host.wnd(), "listConfigs", 0));
  answerBox(ui, box, tk::IDYES);
  ui.click(host.wnd(), "btnDelete");
  ASSERT_EQ(lib().count(), 0);
  EXPECT_EQ(save(), "Save *");
  ui.expectDialog("ProgressDlg", [](tk::WindowImplBase&) {});
  answerBox(ui, box, tk::IDOK);
  ui.click(host.wnd(), "btnSave");
  EXPECT_EQ(box.text, "\nSave successfully!");
  EXPECT_EQ(save(), "Save");

  freshStart();
  addRecord("Left over in a fresh run");
  freshStart();
  arrive();
  EXPECT_EQ(lib().count(), 0);
  EXPECT_FALSE(noteShown());
  const Bytes flashed = host.emulator().readFlash(model::kConfigBlockAddress, model::kConfigBlockSize);
  EXPECT_EQ(flashed[offsetof(model::ConfigBlock, count)], 0);
}

// A read that brought fields into range or found the library's rules
// broken says so, line by line; what it kept is the library shown, and
// deleting one of two same-named configurations keeps the other's macros.
TEST_F(HomeLibrary, AReadListsWhatItMendedAndWhatBreaksTheRulesAndKeepsTheRecords) {
  addRecord("Alienation");
  addRecord("Other", 1);
  ASSERT_EQ(lib().macros().newMacro(lib().config(0)), model::NewMacroResult::Added);
  auto configs = std::make_unique<model::ConfigBlock>(lib().block());
  configs->configs[1].setNameText("Alienation");
  configs->configs[1].leftStickStrength = 0;
  flashBlocks(bytes(model::bytesOf(lib().macros().block())), bytes(model::bytesOf(*configs)),
              bytes(model::bytesOf(lib().engineBlock())));
  freshStart();
  BoxSeen box;
  ui.expectDialog("ProgressDlg", [](tk::WindowImplBase&) {});
  answerBox(ui, box, tk::IDOK);
  host.wnd().sendMessage(kMsgAdapterReady);
  EXPECT_EQ(box.text, std::string(kMsgLibraryMended) +
                          "\nconfiguration 2 of 2: leftStickStrength 0 -> 1"
                          "\nconfigurations 1 and 2 on PS4 are both named \"Alienation\"");
  ASSERT_EQ(lib().count(), 2);
  EXPECT_EQ(lib().config(1).leftStickStrength, 1);
  EXPECT_EQ(save(), "Save *") << "the mended field is not what the adapter holds";

  page->showConsole(0);
  ASSERT_TRUE(ui.selectItem(host.wnd(), "listConfigs", 1));
  answerBox(ui, box, tk::IDYES);
  ui.click(host.wnd(), "btnDelete");
  ASSERT_EQ(lib().count(), 1);
  EXPECT_EQ(lib().macros().count(), 1) << "the first Alienation keeps its macro";
}

}  // namespace
}  // namespace korvex::ui

namespace korvex::ui {
namespace {

// An adapter that arrives while a dialog is open is not read under it: the
// read waits until the dialog has closed.
TEST_F(HomeLibrary, AnArrivalUnderADialogIsReadOnlyOnceTheDialogHasClosed) {
  addRecord("Shown");
  nothingUnsaved();
  flashBlocks(Bytes(model::kMacroBlockSize, 0xFF), Bytes(model::kConfigBlockSize, 0xFF),
              Bytes(model::kEngineBlockSize, 0xFF));
  int countUnderTheDialog = -1;
  ui.expectDialog(kHelpClassName, [&](tk::WindowImplBase& w) {
    host.wnd().sendMessage(kMsgAdapterReady);
    countUnderTheDialog = lib().count();
    w.close(tk::IDOK);
  });
  ui.expectDialog("ProgressDlg", [](tk::WindowImplBase&) {});
  ui.click(host.wnd(), "btnhelp");
  EXPECT_EQ(countUnderTheDialog, 1) << "nothing was read under the dialog";
  EXPECT_EQ(lib().count(), 0) << "the erased adapter, read once the dialog closed";
}

// The same adapter back with what the manager last wrote: nothing is read
// over what the manager shows, unsaved changes or not.
TEST_F(HomeLibrary, TheSameAdapterBackWithWhatWasLastWrittenReloadsNothing) {
  addRecord("Saved");
  ASSERT_TRUE(lib().setStartup("Saved"));
  BoxSeen box;
  ui.expectDialog("ProgressDlg", [](tk::WindowImplBase&) {});
  answerBox(ui, box, tk::IDOK);
  ui.click(host.wnd(), "btnSave");
  ASSERT_EQ(box.text, "\nSave successfully!");
  host.state().setCurrentConfig(0);
  arrive();  // read, found as written
  EXPECT_EQ(host.state().currentConfigIndex(), 0) << "the library was not replaced";
  EXPECT_EQ(lib().count(), 1);
  EXPECT_EQ(save(), "Save");
}

}  // namespace
}  // namespace korvex::ui

namespace korvex::ui {
namespace {

// What an adapter holds that no library reads as is backed up as it is,
// after a question and under a name that says so; its restore asks again
// and writes it back byte for byte, leaving the manager's library alone.
TEST_F(HomeLibrary, ADamagedLibraryIsBackedUpAsItIsAndRestoredOnlyAfterItsOwnQuestion) {
  auto macros = std::make_unique<model::MacroBlock>();
  std::memset(macros.get(), 0, sizeof *macros);
  macros->count = 40;
  flashBlocks(bytes(model::bytesOf(*macros)), Bytes(model::kConfigBlockSize, 0), Bytes(model::kEngineBlockSize, 0));
  const Bytes held = adapterBlocks();
  const std::string path = (host.work() / "damaged.kxb").string();
  BoxSeen ask, done;
  ui.expectDialog("ProgressDlg", [](tk::WindowImplBase&) {});
  answerBox(ui, ask, tk::IDYES);
  ui.answerSaveFile(path);
  answerBox(ui, done, tk::IDOK);
  ui.click(host.wnd(), "btnBackup");
  EXPECT_EQ(ask.text, std::string(kMsgBackupDamagedAsk) + "macro block: it holds 40 macros; at most 30 fit");
  EXPECT_EQ(ui.fileRequests().back().defaultName, kDamagedBackupDefaultName);
  ASSERT_EQ(done.text, kMsgBackupOk);

  addRecord("Mine");
  nothingUnsaved();
  flashBlocks(Bytes(model::kMacroBlockSize, 0xFF), Bytes(model::kConfigBlockSize, 0xFF),
              Bytes(model::kEngineBlockSize, 0xFF));
  const auto writes = host.emulator().requestCount(device::command::kWriteFlash);
  ui.answerOpenFile(path);
  answerBox(ui, ask, tk::IDNO);
  ui.click(host.wnd(), "btnRestore");
  EXPECT_EQ(ask.text, std::string(kMsgRestoreDamagedAsk) + "macro block: it holds 40 macros; at most 30 fit");
  EXPECT_EQ(host.emulator().requestCount(device::command::kWriteFlash), writes);

  ui.answerOpenFile(path);
  answerBox(ui, ask, tk::IDYES);
  ui.expectDialog("ProgressDlg", [](tk::WindowImplBase&) {});
  answerBox(ui, done, tk::IDOK);
  ui.click(host.wnd(), "btnRestore");
  EXPECT_EQ(done.text, kMsgRestoreOk);
  EXPECT_EQ(adapterBlocks(), held);
  ASSERT_EQ(lib().count(), 1);
  EXPECT_EQ(lib().config(0).nameText(), "Mine");
  EXPECT_TRUE(noteShown());
}

}  // namespace
}  // namespace korvex::ui
