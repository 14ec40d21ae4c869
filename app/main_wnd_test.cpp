// The main window with the emulated adapter behind the real worker: the
// pages of each verdict, the upgrade road with its two phases and the
// re-plug, the errors, and the frame's own buttons.

#include "app/main_wnd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/manager_app.h"
#include "ui/frame/my_progress_ui.h"
#include "ui/frame/progress_dlg.h"
#include "device/upgrade.h"
#include "device/usb_messages.h"
#include "platform/adapter_identity.h"
#include "sim/adapter_emulator.h"
#include "sim/emulator_transport.h"
#include "skin/skin_data.h"
#include "toolkit/builder.h"
#include "toolkit/containers.h"
#include "toolkit/controls.h"
#include "toolkit/skin_archive.h"
#include "toolkit/testing/ui_driver.h"
#include "ui/common/list_ctrl.h"
#include "ui/common/user_settings.h"
#include "ui/frame/control_classes.h"
#include "ui/frame/library_tasks.h"
#include "ui/frame/notify_router.h"

namespace korvex::app {
namespace {

namespace fs = std::filesystem;
using device::DeviceResult;
using device::UsbResult;

constexpr const char* kAdapter = "virtual:VID_0E3A&PID_B370-42";

class FakeWatcher : public platform::DeviceWatcher {
 public:
  std::vector<std::string> enumerate() override { return present; }
  int fd() const override { return -1; }
  std::vector<platform::DeviceChange> process() override { return {}; }
  platform::InstallState installState(const std::string&) override { return platform::InstallState::Ready; }
  bool owns(const std::string&) const override { return true; }

  std::vector<std::string> present;
};

class NoSleep : public device::Sleeper {
 public:
  void sleepMs(std::uint32_t) override {}
};

struct Box {
  std::string title;
  std::string text;
};

// What a progress dialog showed when it opened.
struct ProgressSeen {
  std::string title;
  std::string content;
};

class MainWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::registerControlClasses();
    const auto archive = korvex::skin::archive();
    ASSERT_TRUE(tk::registerSkinArchive(archive.data(), archive.size()));
  }

  void TearDown() override {
    wnd.reset();
    tk::unregisterSkin();
  }

  void start(sim::EmulatorSettings settings = {}) {
    emulator = std::make_shared<sim::AdapterEmulator>(std::move(settings));
    link = std::make_unique<device::DeviceLink>(std::make_shared<sim::EmulatorTransportFactory>(emulator));
    wnd = std::make_unique<CMainWnd>(MainWndServices{*link, watcher, &noSleep, [this](int code) { exitCodes.push_back(code); }});
    ASSERT_TRUE(wnd->create(nullptr, "Korvex Manager"));
  }

  // An adapter with the faults of `text` (korvex-sim's --fault form; empty:
  // none).
  void startWithFaults(const char* text) {
    sim::EmulatorSettings settings;
    if (*text != '\0') {
      std::string error;
      auto faults = sim::parseFaults(text, error);
      ASSERT_TRUE(faults) << error;
      settings.faults = *faults;
    }
    start(settings);
  }

  // The adapter arrives and the arrival timer's tick comes at once.
  void plugIn() {
    wnd->discovery().onDeviceChange(kAdapter, platform::DeviceEvent::Arrival);
    ASSERT_TRUE(wnd->hasTimer(platform::kArrivalTimerId));
    wnd->fireTimer(platform::kArrivalTimerId);
  }

  void secondPhaseBrokenOff(const char* faults);

  // The first phase through prepareUpgrade, the adapter pulled out and put
  // back; the progress dialog of the second phase is expected next.
  void preparedAndReplugged() {
    plugIn();
    ASSERT_TRUE(waitPage(1));
    expectProgress();
    ASSERT_EQ(wnd->prepareUpgrade(), 0);
    pullOut();
    emulator->replug();
    expectProgress();
  }

  void pullOut() { wnd->discovery().onDeviceChange(kAdapter, platform::DeviceEvent::Removal); }

  bool waitPage(int page) {
    return ui.waitFor([&] { return wnd->currentPage() == page; }, 5000);
  }

  // The next message box is read and answered with Ok.
  void expectBox() {
    ui.expectDialog("MessageBoxDlg", [this](tk::WindowImplBase& w) {
      Box box;
      if (auto* t = w.findControl<tk::CLabelUI>("TitleLabel")) box.title = t->getText();
      if (auto* c = w.findControl<tk::CTextUI>("ContentText")) box.text = c->getText();
      boxes.push_back(box);
      w.close(tk::IDOK);
    });
  }

  // The next progress dialog is read and left to the worker.
  void expectProgress() {
    ui.expectDialog("ProgressDlg", [this](tk::WindowImplBase& w) {
      ProgressSeen seen;
      if (auto* t = w.findControl<tk::CLabelUI>("btnTitle")) seen.title = t->getText();
      if (auto* c = w.findControl<tk::CTextUI>("ContentText")) seen.content = c->getText();
      progress.push_back(seen);
    });
  }

  tk::testing::UiDriver ui;
  FakeWatcher watcher;
  NoSleep noSleep;
  std::shared_ptr<sim::AdapterEmulator> emulator;
  std::unique_ptr<device::DeviceLink> link;
  std::unique_ptr<CMainWnd> wnd;
  std::vector<int> exitCodes;
  std::vector<Box> boxes;
  std::vector<ProgressSeen> progress;
};

TEST_F(MainWndTest, StartsOnTheNoAdapterPageAndStaysThere) {
  start();
  EXPECT_EQ(wnd->currentPage(), 2);
  ui.processEvents();
  EXPECT_EQ(wnd->currentPage(), 2);
  EXPECT_EQ(emulator->requestCount(), 0u);
}

TEST_F(MainWndTest, AdapterPresentAtStartIsFoundByTheFirstScan) {
  watcher.present = {"/dev/hidraw0?VID_046D&PID_C52B", kAdapter};
  start();
  EXPECT_EQ(link->devicePath(), platform::upperCase(kAdapter));
  ASSERT_TRUE(wnd->hasTimer(platform::kArrivalTimerId));
  wnd->fireTimer(platform::kArrivalTimerId);
  EXPECT_TRUE(waitPage(1));
}

TEST_F(MainWndTest, EachVerdictShowsItsPageAndText) {
  struct Case {
    const char* name;
    device::Version hardware;
    device::Version boot;
    std::uint8_t mode;
    bool damaged;
    int page;
    const char* text;  // nullptr: the layout's text stays
  } cases[] = {
      {"needs upgrade", {1, 7, 6}, {1, 9, 9}, 3, false, 1, nullptr},
      {"work mode 1 also upgrades", {1, 7, 6}, {1, 0, 0}, 1, false, 1, nullptr},
      {"newer boot loader: up to date", {1, 7, 6}, {2, 0, 1}, 3, false, 4, nullptr},
      {"newer boot loader on other hardware", {1, 8, 0}, {3, 0, 0}, 3, false, 4, nullptr},
      {"other hardware", {1, 8, 0}, {1, 0, 0}, 3, false, 0, device::kTextUnsupported},
      {"work mode 7", {1, 7, 6}, {1, 9, 9}, 7, false, 0, device::kTextWrongWorkMode},
      {"damaged markers", {1, 7, 6}, {1, 9, 9}, 7, true, 0, device::kTextDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::EmulatorSettings settings;
    settings.hardware = c.hardware;
    settings.boot = c.boot;
    settings.workMode = c.mode;
    start(settings);
    if (c.damaged) {
      // A flash of zeroes: the device-information markers are gone.
      const fs::path file = fs::path(::testing::TempDir()) / "korvex_zero_flash.bin";
      std::ofstream(file, std::ios::binary) << std::string(sim::kFlashSize, '\0');
      std::string error;
      ASSERT_TRUE(emulator->loadFlash(file.string(), error)) << error;
    }
    // The result page comes up with another text first, so the new one is
    // seen to be set.
    wnd->setResultText("-");
    plugIn();
    ASSERT_TRUE(waitPage(c.page));
    if (c.text != nullptr) {
      EXPECT_EQ(wnd->resultText(), c.text);
    }
    EXPECT_TRUE(ui.unexpectedDialogs().empty());
    wnd.reset();
  }
}

TEST_F(MainWndTest, UpgradeRoadFromWarningToSuccessAndTheHeldRemoval) {
  start();
  plugIn();
  ASSERT_TRUE(waitPage(1));

  // First phase: the prepare job under "Preparing Korvex for update".
  expectProgress();
  ui.click(*wnd, "btnYes");
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_EQ(progress[0].title, "Preparing Korvex for update");
  EXPECT_EQ(progress[0].content, "Please wait  .  .  .\n Do not unplug your Korvex !");
  EXPECT_EQ(wnd->currentPage(), 0);
  EXPECT_EQ(wnd->resultText(), "Unplug Korvex from PC and then plug it back.");
  EXPECT_TRUE(emulator->awaitingReplug());
  EXPECT_TRUE(boxes.empty());

  // The re-plug: the adapter now reports boot loader 2.0.0.
  pullOut();
  EXPECT_TRUE(waitPage(2));
  emulator->replug();
  expectProgress();
  plugIn();
  ASSERT_TRUE(ui.waitFor([&] { return wnd->resultText() == device::kTextUpgradeSucceeded; }, 5000));
  ASSERT_EQ(progress.size(), 2u);
  EXPECT_EQ(progress[1].title, "Upgrading");
  EXPECT_EQ(wnd->currentPage(), 0);
  EXPECT_EQ(wnd->resultHoldMs(), 5000u);

  // The worker ended with the upgrade; a fresh one serves the next flash
  // task at once, without a restart.
  std::vector<std::uint8_t> macros(device::kMacroBlockSize, 0), configs(device::kConfigBlockSize, 0),
      engine(device::kEngineBlockSize, 0);
  std::string error;
  ASSERT_TRUE(device::buildSaveJob(link->job(), model::kDirtyConfigBlock, macros, configs, engine, error)) << error;
  expectProgress();
  EXPECT_EQ(wnd->runJobWithProgress(ui::progress_mode::kSave), ui::ProgressResult::Done) << link->lastError();
  EXPECT_TRUE(emulator->upgradeCompleted());

  // The removal after the outcome keeps the page for the hold, without
  // blocking, then shows the no-adapter page; the hold is used up.
  pullOut();
  ui.processEvents();
  EXPECT_EQ(wnd->currentPage(), 0);
  EXPECT_EQ(wnd->resultHoldMs(), 0u);
  ASSERT_TRUE(wnd->hasTimer(platform::kRemovalHoldTimerId));
  wnd->fireTimer(platform::kRemovalHoldTimerId);
  EXPECT_TRUE(waitPage(2));
  EXPECT_TRUE(ui.unexpectedDialogs().empty());
}

TEST_F(MainWndTest, EachEndOfTheOwnUpgradeShowsItsText) {
  struct Case {
    const char* fault;  // empty: none
    std::uint8_t state;
  } cases[] = {{"", 5}, {"power-fail", 3}, {"verify-fail", 7}, {"stuck", 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    ASSERT_NO_FATAL_FAILURE(startWithFaults(c.fault));
    ASSERT_NO_FATAL_FAILURE(preparedAndReplugged());
    plugIn();
    ASSERT_TRUE(ui.waitFor([&] { return !wnd->resultText().empty() && wnd->resultText() != device::kTextReplug; }, 5000));
    EXPECT_EQ(wnd->currentPage(), 0);
    EXPECT_EQ(wnd->resultText(), device::upgradeOutcomeText(c.state));
    EXPECT_EQ(wnd->resultHoldMs(), 5000u);
    EXPECT_EQ(progress.back().title, "Upgrading");
    EXPECT_EQ(emulator->upgradeCompleted(), c.state == 5);
    wnd.reset();
  }
}

TEST_F(MainWndTest, ResultMessagesOutsideTheTable) {
  start();
  wnd->selectPage(4);
  wnd->setResultText("kept");
  // A final run state without a text of its own: page 0, empty text.
  wnd->sendMessage(device::code(UsbResult::DeviceResult), device::code(DeviceResult::UpgradeFinished), 4);
  EXPECT_EQ(wnd->currentPage(), 0);
  EXPECT_EQ(wnd->resultText(), "");
  // An unknown verdict changes nothing.
  wnd->setResultText("kept");
  wnd->selectPage(4);
  wnd->sendMessage(device::code(UsbResult::DeviceResult), 9, 0);
  EXPECT_EQ(wnd->currentPage(), 4);
  EXPECT_EQ(wnd->resultText(), "kept");
  // AdapterRemoved shows page 2 whatever page was up, with the frame's
  // title and background back from a page that set its own.
  const std::string background = wnd->findControl("layWndBackground")->getBkImage();
  wnd->findControl<tk::CLabelUI>("btnTitle")->setText("Home");
  wnd->findControl("layWndBackground")->setBkImage("maim_wnd_background.png");
  wnd->sendMessage(device::code(UsbResult::AdapterRemoved));
  EXPECT_EQ(wnd->currentPage(), 2);
  EXPECT_EQ(wnd->findControl<tk::CLabelUI>("btnTitle")->getText(), "Upgrade Tool V4.0");
  EXPECT_EQ(wnd->findControl("layWndBackground")->getBkImage(), background);
}

TEST_F(MainWndTest, FailingFirstPhaseShowsTheUsbErrorAndKeepsTheBlankPage) {
  ASSERT_NO_FATAL_FAILURE(startWithFaults("bad-data@write+3"));
  plugIn();
  ASSERT_TRUE(waitPage(1));
  expectProgress();
  expectBox();
  ui.click(*wnd, "btnYes");
  ASSERT_TRUE(ui.waitFor([&] { return !boxes.empty(); }, 5000));
  EXPECT_EQ(boxes[0].title, "USB Error");
  ASSERT_FALSE(link->lastError().empty());
  EXPECT_EQ(boxes[0].text, std::string(kUsbErrorLead) + link->lastError());
  EXPECT_EQ(wnd->currentPage(), 3);
  EXPECT_FALSE(emulator->awaitingReplug());
}

TEST_F(MainWndTest, SecondPhaseBrokenOffShowsTheUsbError) {
  // At the first run-state read, or at the read after the hundredth poll,
  // when the progress dialog has already closed.
  for (const char* faults : {"bad-header@get-run", "stuck,bad-header@get-run+100"}) {
    SCOPED_TRACE(faults);
    boxes.clear();
    progress.clear();
    wnd.reset();
    secondPhaseBrokenOff(faults);
  }
}

void MainWndTest::secondPhaseBrokenOff(const char* faults) {
  ASSERT_NO_FATAL_FAILURE(startWithFaults(faults));
  ASSERT_NO_FATAL_FAILURE(preparedAndReplugged());
  expectBox();
  plugIn();
  ASSERT_TRUE(ui.waitFor([&] { return !boxes.empty(); }, 5000));
  ASSERT_EQ(progress.size(), 2u);
  EXPECT_EQ(progress[1].title, "Upgrading");
  EXPECT_EQ(boxes[0].title, "USB Error");
  ASSERT_FALSE(link->lastError().empty());
  EXPECT_EQ(boxes[0].text, std::string(kUsbErrorLead) + link->lastError());
  EXPECT_FALSE(emulator->upgradeCompleted());
}

TEST_F(MainWndTest, JobWithNoWorkerLeftEndsAsFailedInsteadOfWaiting) {
  start();
  wnd->worker().stop();
  wnd->worker().join();
  EXPECT_EQ(wnd->runJobWithProgress(ui::progress_mode::kSave), ui::ProgressResult::Failed);
  EXPECT_EQ(link->lastError(), "The USB worker is not running.");
}

TEST_F(MainWndTest, UsbErrorBoxText) {
  // A read of the device information that cannot open the adapter.
  start();
  emulator->remove();
  expectBox();
  plugIn();
  ASSERT_TRUE(ui.waitFor([&] { return !boxes.empty(); }, 5000));
  EXPECT_EQ(boxes[0].title, "USB Error");
  EXPECT_EQ(boxes[0].text, "Please ensure your Korvex is firmly connected to PC.\n\nRead Config: OpenDevice(2)");
  EXPECT_EQ(wnd->currentPage(), 2);

  // No failure text: the sentence and the blank line only.
  link->setLastError("");
  expectBox();
  wnd->sendMessage(device::code(UsbResult::UsbError));
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "Please ensure your Korvex is firmly connected to PC.\n\n");
}

TEST_F(MainWndTest, MissingBootImagesLeaveTheBlankPageAndWriteNothing) {
  // A skin of the layouts alone.
  const fs::path folder = fs::path(::testing::TempDir()) / "korvex_skin_without_boot";
  fs::remove_all(folder);
  fs::create_directories(folder / "xml");
  for (const auto& entry : fs::directory_iterator(fs::path(KORVEX_SOURCE_DIR) / "xml")) {
    fs::copy_file(entry.path(), folder / "xml" / entry.path().filename());
  }
  tk::unregisterSkin();
  ASSERT_TRUE(tk::registerSkinFolder(folder.string()));
  ASSERT_FALSE(tk::readSkinFile(device::kBootImageName));

  start();
  plugIn();
  ASSERT_TRUE(waitPage(1));
  const auto erases = emulator->requestCount(device::command::kEraseFlash);
  EXPECT_EQ(wnd->prepareUpgrade(), 255);
  ui.processEvents();
  EXPECT_EQ(wnd->currentPage(), 3);
  EXPECT_TRUE(ui.seenDialogs().empty());
  EXPECT_EQ(emulator->requestCount(device::command::kEraseFlash), erases);
  EXPECT_EQ(emulator->requestCount(device::command::kWriteFlash), 0u);
}

TEST_F(MainWndTest, FrameButtons) {
  start();
  // "btnHome" leads to the Home page from any page.
  ui.click(*wnd, "btnHome");
  EXPECT_EQ(wnd->currentPage(), 4);

  // "No" ends the program at once with 0, the window still open.
  wnd->selectPage(1);
  ui.click(*wnd, "btnNo");
  EXPECT_EQ(exitCodes, std::vector<int>{0});
  EXPECT_FALSE(wnd->isClosed());

  // Escape leaves the main window open; "closebtn" closes it with 1.
  ui.pressKey(*wnd, tk::VK_ESCAPE);
  ui.processEvents();
  EXPECT_FALSE(wnd->isClosed());
  ui.click(*wnd, "closebtn");
  EXPECT_TRUE(ui.waitFor([&] { return wnd->isClosed(); }));
  EXPECT_EQ(wnd->getModalResult(), 1);
}

// A page of tab 4 as the Home page plugs in: its own layout with a control
// class of the program, and a handler of the Home page's buttons.
class ProbePage : public Page {
 public:
  int pageIndex() const override { return page_index::kHome; }
  std::string layoutFile() const override { return "probe_page.xml"; }
  void addHandlers(ui::NotifyRouter& router) override {
    router.on(ui::route("click", {"btnNew", "btnDelete", "btnCopy", "btnImportConfig", "btnExportConfig", "btnEdit",
                                  "btnStartUp", "btnHostSwith", "btnSave", "btnhelp", "btnSettings", "btnHome"}),
              [this](tk::TNotifyUI& msg) {
      clicks.push_back(msg.sender->getName());
      if (msg.sender->getName() == "btnHome") frame_->selectPage(page_index::kMacroManager);
    });
  }
  void bind() override { probe = bindControl<tk::CButtonUI>("btnNew"); }
  void shown() override { ++shows; }

  tk::CButtonUI* probe = nullptr;
  int shows = 0;
  std::vector<std::string> clicks;
};

TEST_F(MainWndTest, PagesAreBuiltWhenFirstShownAndGetTheirRowsOfTheTable) {
  const fs::path folder = fs::path(::testing::TempDir()) / "korvex_skin_with_probe";
  fs::remove_all(folder);
  fs::create_directories(folder / "xml");
  for (const char* name : {"Main_dlg.xml", "progress_dlg.xml"}) {
    fs::copy_file(fs::path(KORVEX_SOURCE_DIR) / "xml" / name, folder / "xml" / name);
  }
  std::ofstream(folder / "xml" / "probe_page.xml")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<VerticalLayout><Button name=\"btnNew\" text=\"Probe\" height=\"30\" />"
         "<ListCtrl name=\"listProbe\" height=\"20\" /></VerticalLayout>\n";
  tk::unregisterSkin();
  ASSERT_TRUE(tk::registerSkinFolder(folder.string()));

  emulator = std::make_shared<sim::AdapterEmulator>();
  link = std::make_unique<device::DeviceLink>(std::make_shared<sim::EmulatorTransportFactory>(emulator));
  wnd = std::make_unique<CMainWnd>(MainWndServices{*link, watcher, &noSleep, [this](int code) { exitCodes.push_back(code); }});
  auto owned = std::make_unique<ProbePage>();
  ProbePage& page = *owned;
  wnd->addPage(std::move(owned));
  ASSERT_TRUE(wnd->create(nullptr, "Korvex Manager"));

  // Nothing of the page exists before it is first shown.
  EXPECT_FALSE(page.isBound());
  EXPECT_EQ(wnd->findControl("btnNew"), nullptr);
  wnd->selectPage(page_index::kHome);
  ASSERT_NE(page.probe, nullptr);
  EXPECT_EQ(page.shows, 1);
  auto* home = wnd->findControl<tk::CContainerUI>("layHome");
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(page.probe->getParent()->getParent(), home);
  EXPECT_NE(tk::as<ui::CListCtrlUI>(wnd->findControl("listProbe")), nullptr);

  ui.click(*wnd, "btnNew");
  // The page takes "btnHome" over from the frame's fallback.
  ui.click(*wnd, "btnHome");
  EXPECT_EQ(wnd->currentPage(), page_index::kMacroManager);
  // "No" is the frame's row: it never reaches the page.
  wnd->selectPage(page_index::kUpgradeWarning);
  ui.click(*wnd, "btnNo");
  EXPECT_EQ(exitCodes, std::vector<int>{0});
  EXPECT_EQ(page.clicks, (std::vector<std::string>{"btnNew", "btnHome"}));
  // Shown again: bound once, shown twice.
  wnd->selectPage(page_index::kHome);
  EXPECT_EQ(page.shows, 2);
}

}  // namespace
}  // namespace korvex::app

namespace korvex::app {
namespace {

// Stands in for the configuration editor: counts its commits.
class EditorStandIn : public Page {
 public:
  int pageIndex() const override { return page_index::kConfigEditor; }
  std::string layoutFile() const override { return {}; }
  void addHandlers(ui::NotifyRouter&) override {}
  void bind() override {}
  void commit() override { ++commits; }
  int commits = 0;
};

TEST_F(MainWndTest, UnpluggingWhileTheEditorIsShownCommitsItFirst) {
  emulator = std::make_shared<sim::AdapterEmulator>();
  link = std::make_unique<device::DeviceLink>(std::make_shared<sim::EmulatorTransportFactory>(emulator));
  wnd = std::make_unique<CMainWnd>(MainWndServices{*link, watcher, &noSleep, [this](int code) { exitCodes.push_back(code); }});
  auto owned = std::make_unique<EditorStandIn>();
  EditorStandIn& editor = *owned;
  wnd->addPage(std::move(owned));
  ASSERT_TRUE(wnd->create(nullptr, "Korvex Manager"));
  wnd->sendMessage(device::code(UsbResult::AdapterRemoved));
  EXPECT_EQ(editor.commits, 0) << "no editor shown, nothing to commit";
  wnd->selectPage(page_index::kConfigEditor);
  wnd->sendMessage(device::code(UsbResult::AdapterRemoved));
  EXPECT_EQ(editor.commits, 1);
  EXPECT_EQ(wnd->currentPage(), page_index::kNoAdapter);
}

}  // namespace
}  // namespace korvex::app

namespace korvex::app {
namespace {


// Closing with unsaved changes asks "Save changes to Korvex before closing?".
class CloseQuestion : public MainWndTest {
 protected:
  void SetUp() override {
    MainWndTest::SetUp();
    start();
    // A record the adapter does not hold: unsaved.
    wnd->state().library.newConfig(*wnd->state().catalogue.catalogueRecord(model::HostConsole::PS4, 0), "One");
    ASSERT_EQ(wnd->state().dirtyMask(), model::kDirtyConfigBlock | model::kDirtyEngineBlock);
  }
  // Answers the question with the button of that name and records its texts.
  void answer(const char* button) {
    ui.expectDialog("MessageBoxDlg", [this, button](tk::WindowImplBase& w) {
      Box box;
      box.title = w.findControl<tk::CLabelUI>("TitleLabel")->getText();
      box.text = w.findControl<tk::CTextUI>("ContentText")->getText();
      tk::CControlUI* row = w.findControl("MB_YESNOCANCEL");
      save = row->findSubControl("YesBtn")->getText();
      dontSave = row->findSubControl("NoBtn")->getText();
      boxes.push_back(box);
      ui.click(row->findSubControl(button));
    });
  }
  std::string save, dontSave;
};

TEST_F(CloseQuestion, CancelKeepsTheWindowAndDontSaveCloses) {
  answer("CancelBtn");
  ui.click(*wnd, "closebtn");
  ui.processEvents();
  EXPECT_FALSE(wnd->isClosed());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Save changes to Korvex before closing?");
  EXPECT_EQ(save, "Save");
  EXPECT_EQ(dontSave, "Don't Save");
  // The system's close asks the same.
  answer("CancelBtn");
  wnd->systemClose();
  EXPECT_FALSE(wnd->isClosed());
  answer("NoBtn");
  wnd->systemClose();
  EXPECT_TRUE(wnd->isClosed());
  EXPECT_EQ(emulator->requestCount(device::command::kWriteFlash), 0u);
}

TEST_F(CloseQuestion, SaveClosesOnlyAfterTheSaveSucceeded) {
  // No adapter to write to: the save fails, the window stays, with the changes.
  answer("YesBtn");
  expectProgress();
  expectBox();  // the USB error of the failed save
  ui.click(*wnd, "closebtn");
  ASSERT_TRUE(ui.waitFor([&] { return ui.unansweredDialogs() == 0; }));
  ui.processEvents();
  EXPECT_FALSE(wnd->isClosed());
  EXPECT_TRUE(wnd->state().isDirty());
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].title, "USB Error");
  // With the adapter there: saved, then closed.
  link->setDevicePath("emulated");
  answer("YesBtn");
  expectProgress();
  expectBox();  // "Save successfully!"
  ui.click(*wnd, "closebtn");
  ASSERT_TRUE(ui.waitFor([&] { return wnd->isClosed(); }));
  EXPECT_EQ(boxes.back().text, "\nSave successfully!");
  EXPECT_FALSE(wnd->state().isDirty());
  EXPECT_GT(emulator->requestCount(device::command::kWriteFlash), 0u);
}

}  // namespace
}  // namespace korvex::app

namespace korvex::app {
namespace {

TEST_F(MainWndTest, TheWindowOpensWhereThePlayerLeftIt) {
  start();
  const tk::TRect centred = wnd->getWindowRect();
  const tk::TPoint place{centred.left, centred.top > 10 ? centred.top - 10 : centred.top + 10};
  wnd->moveWindow(place);
  ui.processEvents();
  ui.click(*wnd, "closebtn");
  ASSERT_TRUE(ui.waitFor([&] { return wnd->isClosed(); }));
  EXPECT_EQ(ui::userSetting("window.place"), std::to_string(place.x) + "," + std::to_string(place.y));
  wnd.reset();
  start();
  EXPECT_EQ(wnd->getWindowRect().top, place.y);
  EXPECT_EQ(wnd->getWindowRect().left, place.x);
  // A place no screen shows any more (a monitor unplugged) is not used.
  ui::setUserSetting("window.place", "-5000,-5000");
  wnd.reset();
  start();
  EXPECT_EQ(wnd->getWindowRect().top, centred.top);
}

}  // namespace
}  // namespace korvex::app

namespace korvex::app {
namespace {

// Stands in for the Home page: what it was asked, in order.
class HomeStandIn : public Page {
 public:
  int pageIndex() const override { return page_index::kHome; }
  std::string layoutFile() const override { return {}; }
  void addHandlers(ui::NotifyRouter&) override {}
  void bind() override {}
  void onMessage(std::uint32_t msg, std::uintptr_t, std::intptr_t) override {
    if (msg == ui::kMsgAdapterReady) events.push_back("read");
  }
  bool dropFile(const std::string& path) override {
    events.push_back(path);
    return path.ends_with(".kxc") || path.ends_with(".kxb");
  }
  std::vector<std::string> events;
};

// Files named on the command line wait for the Home page, which an
// up-to-date adapter brings once its library is read; each goes to the
// page in turn, and one it cannot take is named in a box.
TEST_F(MainWndTest, CommandLineFilesOpenOnTheHomePageAfterTheLibraryIsRead) {
  sim::EmulatorSettings settings;
  settings.boot = {2, 0, 1};
  emulator = std::make_shared<sim::AdapterEmulator>(settings);
  link = std::make_unique<device::DeviceLink>(std::make_shared<sim::EmulatorTransportFactory>(emulator));
  wnd = std::make_unique<CMainWnd>(MainWndServices{*link, watcher, &noSleep, [this](int code) { exitCodes.push_back(code); }});
  auto owned = std::make_unique<HomeStandIn>();
  HomeStandIn& home = *owned;
  wnd->addPage(std::move(owned));
  ASSERT_TRUE(wnd->create(nullptr, "Korvex Manager"));
  wnd->openFiles({"a.kxc", "notes.txt", "b.kxb"});
  ui.processEvents();
  EXPECT_TRUE(home.events.empty()) << "nothing opens on the no-adapter page";

  expectBox();
  plugIn();
  ASSERT_TRUE(ui.waitFor([&] { return home.events.size() == 4; }, 5000));
  EXPECT_EQ(home.events, (std::vector<std::string>{"read", "a.kxc", "notes.txt", "b.kxb"}));
  EXPECT_EQ(wnd->currentPage(), page_index::kHome);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, kOpenFileTitle);
  EXPECT_EQ(boxes[0].text, std::string(kMsgNotAKorvexFile) + "notes.txt");

  // Opened once: going Home again opens nothing.
  wnd->selectPage(page_index::kNoAdapter);
  wnd->selectPage(page_index::kHome);
  ui.processEvents();
  EXPECT_EQ(home.events.size(), 4u);
}

}  // namespace
}  // namespace korvex::app

namespace korvex::app {
namespace {

// The program's pages register their notifications in one router, after
// the frame's own, and no two of them hold one sender: a second holder
// would be fatal here, as a control missing from a layout is.
TEST(PageList, ThePagesRoutesHoldEachSenderOnce) {
  const tk::LayoutErrorPolicy old = tk::layoutErrorPolicy();
  tk::setLayoutErrorPolicy(tk::LayoutErrorPolicy::Throw);
  PageSet set = makePages();
  ui::NotifyRouter router;
  ASSERT_TRUE(router.on(ui::route("click", {"btnYes"}), [](tk::TNotifyUI&) {}));
  ASSERT_TRUE(router.on(ui::route("click", {"btnNo"}), [](tk::TNotifyUI&) {}));
  for (auto& page : set.pages) EXPECT_NO_THROW(page->addHandlers(router)) << "page " << page->pageIndex();
  tk::setLayoutErrorPolicy(old);
  EXPECT_TRUE(router.handles("click", "btnHome"));
  EXPECT_TRUE(router.handles("click", "btnMacro"));
  EXPECT_TRUE(router.handles("itemselect", "listTriggerMode"));
  EXPECT_FALSE(router.handles("click", "closebtn"));
}

}  // namespace
}  // namespace korvex::app
