// The worker against the emulator and a scripted adapter, with a recording
// sink and a sleeper that does not sleep.

#include "device/usb_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "device/boot_image.h"
#include "device/testing/recording_sink.h"
#include "device/upgrade.h"
#include "sim/adapter_emulator.h"
#include "sim/emulator_transport.h"

namespace korvex::device {
namespace {

using testing::Posted;
using testing::RecordingSink;

// Two different windows, so a message that goes to the owner instead of the dialog, or the
// reverse, shows up in the comparisons.
constexpr WindowId kOwner = 1;
constexpr WindowId kDialog = 2;
constexpr std::uint32_t kProgress = code(UsbResult::TaskProgress);
constexpr std::uint32_t kError = code(UsbResult::UsbError);
constexpr std::uint32_t kKey = code(UsbResult::KeyCode);
constexpr std::uint32_t kResult = code(UsbResult::DeviceResult);

// Returns at once, so a hundred polls take no real time. The worker thread calls it while the test
// thread owns it, hence the atomics.
class CountingSleeper : public Sleeper {
 public:
  void sleepMs(std::uint32_t ms) override {
    ++calls;
    // A wrong length is noted here and checked later on the test's own thread.
    if (ms != kUpgradePollMs) wrongLength = true;
  }
  std::atomic<int> calls{0};
  std::atomic<bool> wrongLength{false};
};

class WorkerTest : public ::testing::Test {
 protected:
  // The path must not be empty: an empty one makes the open fail with code 2, which the failure
  // tests use on purpose.
  void SetUp() override { link.setDevicePath("/dev/hidraw5"); }
  void start() { ASSERT_EQ(worker.startWorker(kOwner), 0); }
  // Swaps in an adapter with other settings. The test keeps a share of the same emulator, so it
  // can look at flash and request counts afterwards. Call it before a worker starts on the link.
  void useEmulator(const sim::EmulatorSettings& settings) {
    emulator = std::make_shared<sim::AdapterEmulator>(settings);
    link.setTransportFactory(std::make_shared<sim::EmulatorTransportFactory>(emulator));
  }
  // Lets the worker serve everything posted so far.
  void drain() {
    // stop() lets the messages already queued be served, and join() then guarantees that nothing
    // is still writing to the link or the sink. The worker cannot be started again after this.
    worker.stop();
    worker.join();
  }

  // The order of these members matters. The link's initializer uses the emulator, and the worker
  // comes last so that it is destroyed first: its destructor joins the thread while the link, sink
  // and sleeper still exist.
  std::shared_ptr<sim::AdapterEmulator> emulator = std::make_shared<sim::AdapterEmulator>();
  DeviceLink link{std::make_shared<sim::EmulatorTransportFactory>(emulator)};
  RecordingSink sink;
  CountingSleeper sleeper;
  UsbWorker worker{link, sink, &sleeper};
};

TEST(JudgeDeviceTest, VerdictFromMarkersWorkModeAndVersions) {
  struct Case {
    std::uint8_t start, end, mode;
    Version boot, hardware;
    DeviceResult verdict;
    std::intptr_t detail = 0;
  };
  constexpr std::intptr_t kUpToDate = unsupported_detail::kUpToDate;
  // The rows fix the order of the checks. Bad markers win over a wrong mode (0x55, 0x00, mode 7 is
  // Damaged), a wrong mode wins over the versions (mode 0 with boot 2.0.0 is WrongWorkMode), and
  // the boot version comes before the hardware: boot 3.0.0 is up to date even with hardware 9.9.9,
  // and boot 2.0.0 resumes even with 0.0.0. Hardware other than 1.7.6 matters just for an older
  // boot version.
  const Case cases[] = {
      {0x55, 0xAA, 3, {1, 9, 9}, {1, 7, 6}, DeviceResult::NeedsUpgrade},
      {0x55, 0xAA, 1, {1, 0, 0}, {1, 7, 6}, DeviceResult::NeedsUpgrade},
      {0x55, 0xAA, 3, {2, 0, 1}, {1, 7, 6}, DeviceResult::Unsupported, kUpToDate},
      {0x55, 0xAA, 3, {3, 0, 0}, {9, 9, 9}, DeviceResult::Unsupported, kUpToDate},
      {0x55, 0xAA, 3, {2, 0, 0}, {1, 7, 6}, DeviceResult::ResumeUpgrade},
      {0x55, 0xAA, 1, {2, 0, 0}, {0, 0, 0}, DeviceResult::ResumeUpgrade},
      {0x55, 0xAA, 3, {1, 0, 0}, {1, 7, 5}, DeviceResult::Unsupported, unsupported_detail::kOtherHardware},
      {0x55, 0xAA, 3, {1, 0, 0}, {1, 8, 0}, DeviceResult::Unsupported, unsupported_detail::kOtherHardware},
      {0x55, 0xAA, 7, {1, 9, 9}, {1, 7, 6}, DeviceResult::WrongWorkMode},
      {0x55, 0xAA, 0, {2, 0, 0}, {1, 7, 6}, DeviceResult::WrongWorkMode},
      {0x55, 0x00, 7, {1, 9, 9}, {1, 7, 6}, DeviceResult::Damaged},
      {0x54, 0xAA, 3, {2, 0, 0}, {1, 7, 6}, DeviceResult::Damaged},
  };
  for (const Case& c : cases) {
    DeviceInfoBlock info;
    info.bytes[0] = c.start;
    info.bytes[63] = c.end;
    info.setBootVersion(c.boot);
    info.setHardwareVersion(c.hardware);
    StatusBlock status;
    status.bytes[0] = c.mode;
    EXPECT_EQ(judgeDevice(info, status), c.verdict)
        << "boot " << versionText(c.boot) << " hardware " << versionText(c.hardware) << " mode " << int(c.mode);
    // Takes the expected verdict, not the computed one, so a mistake in judgeDevice does not
    // spread into this check.
    EXPECT_EQ(verdictDetail(c.verdict, info), c.detail) << "boot " << versionText(c.boot);
  }
}

TEST_F(WorkerTest, ReadDeviceInfoPostsTheVerdictToTheOwnerAndKeepsTheBlocks) {
  sim::EmulatorSettings settings;
  settings.boot = {1, 9, 9};
  settings.hardware = {1, 7, 6};
  settings.workMode = 3;
  useEmulator(settings);
  start();
  // Posted for the dialog on purpose: the verdict must still arrive at the owner, as the list
  // below shows.
  ASSERT_TRUE(worker.postTask(UsbTask::ReadDeviceInfo, kDialog));
  ASSERT_TRUE(sink.waitForMessage(kResult));
  drain();
  EXPECT_EQ(sink.posted(), (std::vector<Posted>{{kOwner, kResult, code(DeviceResult::NeedsUpgrade), 0}}));
  EXPECT_EQ(link.deviceInfo().bytes, emulator->deviceInfo().bytes);
  EXPECT_EQ(link.statusBlock().workMode(), 3);
  EXPECT_FALSE(link.isOpen());
}

TEST_F(WorkerTest, FailuresPostUsbErrorToTheTaskWindowOnly) {
  struct Case {
    const char* name;
    UsbTask task;
    const char* faults;
    bool noPath;
    const char* text;
  };
  // Each row pairs a task and a fault with the exact text expected in lastError. Rows with noPath
  // set fail at the open, before any request is sent.
  const Case cases[] = {
      {"info, no adapter", UsbTask::ReadDeviceInfo, "", true, "Read Config: OpenDevice(2)"},
      {"info, status", UsbTask::ReadDeviceInfo, "silence@status", false, "GetSysRunStatus:Read(258)"},
      {"info, flash", UsbTask::ReadDeviceInfo, "bad-header:address@read+1", false, "ReadFlash:Verify(86,-2)"},
      {"job, no adapter", UsbTask::WriteJob, "", true, "OpenDevice(2)"},
      {"job, erase", UsbTask::WriteJob, "bad-header@erase", false, "Erase Flash:Verify(-1)"},
      {"job, write", UsbTask::WriteJob, "bad-data@write+2", false, "WriteFlash:Verify1(87,-2)"},
      {"upgrade, no adapter", UsbTask::RunUpgrade, "", true, "OpenDevice(2)"},
      {"upgrade, state", UsbTask::RunUpgrade, "silence@get-run", false, "Get_SysRunStatus:Read(258)"},
      {"upgrade, set state", UsbTask::RunUpgrade, "bad-data@set-run", false, "Set_SysRunStatus:Verify(-2)"},
  };
  // Adapter, link, sink and worker are new for each row, so no fault, text or message carries over
  // from the row before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSink caseSink;
    CountingSleeper caseSleeper;
    auto adapter = std::make_shared<sim::AdapterEmulator>();
    std::string error;
    adapter->setFaults(*sim::parseFaults(c.faults, error));
    DeviceLink caseLink(std::make_shared<sim::EmulatorTransportFactory>(adapter));
    caseLink.setDevicePath(c.noPath ? "" : "/dev/hidraw1");
    // Gives the WriteJob rows something to erase and write. At 52 bytes a chunk, 200 bytes take
    // four chunks, the last one of 44.
    caseLink.job().addRegion(kMacroBlockAddress, std::vector<std::uint8_t>(200, 0x5A), kMacroSector);
    UsbWorker caseWorker(caseLink, caseSink, &caseSleeper);
    ASSERT_EQ(caseWorker.startWorker(kOwner), 0);
    caseWorker.postTask(c.task, kDialog);
    ASSERT_TRUE(caseSink.waitForMessage(kError));
    // Checked before the next task is posted. The worker has nothing queued at this point, so no
    // later failure can have replaced the text.
    EXPECT_EQ(caseLink.lastError(), c.text);
    // A task that fails leaves the worker serving: the next task is answered.
    caseWorker.postTask(UsbTask::ReadDeviceInfo, kOwner);
    // Waits for a count and not for a code, because the follow-up may end in either a verdict or
    // another UsbError, depending on the row.
    ASSERT_TRUE(caseSink.waitUntil([](const std::vector<Posted>& all) { return all.size() >= 2; }));
    caseWorker.stop();
    caseWorker.join();
    const auto errors = caseSink.withMessage(kError);
    // The first error belongs to the failed task and so to the dialog. A follow-up that fails too
    // adds a second one, for the owner.
    EXPECT_EQ(errors[0], (Posted{kDialog, kError, 0, 0}));
    EXPECT_FALSE(caseLink.isOpen());
    // ReadDeviceInfo posts UsbError or DeviceResult, never both; a failed
    // upgrade posts no DeviceResult at all.
    const auto results = caseSink.withMessage(kResult);
    // The follow-up reads the device info from the same adapter with the same faults. Without a
    // path it cannot open, and after a failed ReadDeviceInfo it meets the same fault again; the
    // erase, write and run-state faults do not touch it, so there the verdict arrives.
    const bool followUpSucceeds = !c.noPath && c.task != UsbTask::ReadDeviceInfo;
    std::vector<Posted> expected;
    if (followUpSucceeds) expected.push_back({kOwner, kResult, code(DeviceResult::NeedsUpgrade), 0});
    EXPECT_EQ(results, expected);
  }
}

// The text of the first failure, before a later task can replace it.
TEST_F(WorkerTest, OpenFailureTextsNameTheirTask) {
  struct Case {
    UsbTask task;
    const char* text;
  };
  const Case cases[] = {{UsbTask::ReadDeviceInfo, "Read Config: OpenDevice(2)"},
                        {UsbTask::WriteJob, "OpenDevice(2)"},
                        {UsbTask::RunUpgrade, "OpenDevice(2)"}};
  link.setDevicePath("");
  start();
  for (const Case& c : cases) {
    // The errors of earlier rows stay in the sink, so the wait is for one more than there were,
    // not for the first.
    const std::size_t before = sink.withMessage(kError).size();
    worker.postTask(c.task, kDialog);
    ASSERT_TRUE(sink.waitForMessage(kError, before + 1));
    EXPECT_EQ(link.lastError(), c.text);
    EXPECT_FALSE(isKeyCodePollFailure(link.lastError()));
  }
  // Key capture needs work mode 7 as last read; tell it so.
  StatusBlock keyMode;
  // Set by hand, because without a path ReadDeviceInfo cannot succeed and fill in the work mode.
  // In another mode ReadKeyCode would end silently and the wait below would fail.
  keyMode.bytes[0] = 7;
  link.setStatusBlock(keyMode);
  worker.postTask(UsbTask::ReadKeyCode, kDialog);
  // The fourth error: three from the loop above and this one.
  ASSERT_TRUE(sink.waitForMessage(kError, 4));
  EXPECT_EQ(link.lastError(), "Read Key Code: OpenDevice(2)");
  EXPECT_TRUE(isKeyCodePollFailure(link.lastError()));
  // The other kind of poll failure, a request that fails after the open went well.
  EXPECT_TRUE(isKeyCodePollFailure("GetKeyCode:Read(258)"));
  drain();
  EXPECT_TRUE(sink.withMessage(kResult).empty());
}

TEST_F(WorkerTest, WriteJobErasesWritesAndEndsWithHundred) {
  const std::vector<std::uint8_t> macros(kMacroBlockSize, 0x3C);
  const std::vector<std::uint8_t> configs(kConfigBlockSize, 0xC3);
  std::string error;
  // 0x03 goes with both blocks here, while the next test passes 0x02 with the macros alone.
  ASSERT_TRUE(buildSaveJob(link.job(), 0x03, macros, configs, {}, error));
  start();
  worker.postTask(UsbTask::WriteJob, kDialog);
  // The predicate can run while the sink is still empty, and back() on an empty vector is
  // undefined, hence the first condition.
  ASSERT_TRUE(sink.waitUntil([](const std::vector<Posted>& all) { return !all.empty() && all.back().wParam == 100; }));
  drain();
  const auto posted = sink.posted();
  ASSERT_EQ(posted.size(), 100u);
  // One message for each percent from 1 to 100, without gaps or repeats: entry 0 carries 1 and
  // entry 99 carries 100.
  for (std::size_t i = 0; i < posted.size(); ++i) EXPECT_EQ(posted[i], (Posted{kDialog, kProgress, i + 1, 0}));
  EXPECT_EQ(emulator->readFlash(kMacroBlockAddress, kMacroBlockSize), macros);
  EXPECT_EQ(emulator->readFlash(kConfigBlockAddress, kConfigBlockSize), configs);
  EXPECT_EQ(emulator->requestCount(0x55), 1u);
}

TEST_F(WorkerTest, AdapterRemovedMidJobLeavesWhatWasWritten) {
  std::string error;
  emulator->setFaults(*sim::parseFaults("remove-after:5", error));
  const std::vector<std::uint8_t> macros(kMacroBlockSize, 0x3C);
  ASSERT_TRUE(buildSaveJob(link.job(), 0x02, macros, {}, {}, error));
  start();
  worker.postTask(UsbTask::WriteJob, kDialog);
  ASSERT_TRUE(sink.waitForMessage(kError));
  drain();
  EXPECT_EQ(link.lastError(), "WriteFlash: Write(87,19)");
  // 260 bytes of a save that counts 2 x 16384 (written, then read back):
  // under 1 percent, so no progress at all.
  EXPECT_EQ(sink.withMessage(kProgress).size(), 0u);
  // The head chunk waits for the end of the job, so chunks 2 to 6 are
  // what the adapter holds, and its head stays erased.
  const auto flash = emulator->readFlash(kMacroBlockAddress, 313);
  // The 313 bytes read are six chunks of 52 and one byte more: 0 to 51 is the head, 52 to 311 the
  // five chunks that were written, and 312 the first byte of the chunk that never arrived.
  EXPECT_EQ(std::vector<std::uint8_t>(flash.begin(), flash.begin() + 52), std::vector<std::uint8_t>(52, 0xFF));
  EXPECT_EQ(std::vector<std::uint8_t>(flash.begin() + 52, flash.begin() + 312), std::vector<std::uint8_t>(260, 0x3C));
  EXPECT_EQ(flash[312], 0xFF) << "erased, not written";
}

TEST_F(WorkerTest, ReadKeyCodeForwardsTheFirstCapturedKey) {
  sim::EmulatorSettings settings;
  settings.workMode = 7;
  // The first key comes after 25 empty answers. The second is there to show that the poll stops at
  // the first key and leaves it alone.
  settings.keys = {{0x2C, 25}, {0x04, 0}};
  useEmulator(settings);
  start();
  // Must come first: it stores work mode 7 in the link, and ReadKeyCode goes by the mode last
  // read.
  worker.postTask(UsbTask::ReadDeviceInfo, kOwner);
  worker.postTask(UsbTask::ReadKeyCode, kDialog);
  ASSERT_TRUE(sink.waitForMessage(kKey));
  drain();
  EXPECT_EQ(sink.posted(), (std::vector<Posted>{{kOwner, kResult, code(DeviceResult::WrongWorkMode), 0},
                                               {kDialog, kKey, 0x2C, 0}}));
  // 25 answers without a key and the one that brings 0x2C make 26 requests.
  EXPECT_EQ(emulator->requestCount(0x63), 26u);
}

TEST_F(WorkerTest, ReadKeyCodeDoesNothingOutsideWorkMode7) {
  start();
  worker.postTask(UsbTask::ReadDeviceInfo, kOwner);  // work mode 3
  worker.postTask(UsbTask::ReadKeyCode, kDialog);
  worker.postTask(UsbTask::StopKeyCode, kDialog);  // outside a poll: ignored
  worker.postTask(UsbTask::ReadDeviceInfo, kOwner);
  // Tasks are served in posting order, so once the second verdict is here, the two key-code tasks
  // between the reads are over as well.
  ASSERT_TRUE(sink.waitForMessage(kResult, 2));
  drain();
  EXPECT_EQ(sink.posted().size(), 2u);
  // No key-code request went out, so the task ended before its first poll instead of polling and
  // finding nothing.
  EXPECT_EQ(emulator->requestCount(0x63), 0u);
}

TEST_F(WorkerTest, TheFirstMessageDuringAKeyPollEndsItAndIsDropped) {
  sim::EmulatorSettings settings;
  settings.workMode = 7;  // no keys: the adapter answers 0 for ever
  useEmulator(settings);
  // Run once with the message meant to end a poll and once with an ordinary task, since either
  // must end it and be lost.
  for (UsbTask first : {UsbTask::StopKeyCode, UsbTask::ReadDeviceInfo}) {
    SCOPED_TRACE(code(first));
    RecordingSink local;
    // Each pass needs its own worker, as a stopped one does not start again. The link and the
    // emulator are shared, so the request counts go on from pass to pass.
    UsbWorker w(link, local, &sleeper);
    ASSERT_EQ(w.startWorker(kOwner), 0);
    w.postTask(UsbTask::ReadDeviceInfo, kOwner);  // reads work mode 7
    ASSERT_TRUE(local.waitForMessage(kResult));
    w.postTask(UsbTask::ReadKeyCode, kDialog);
    // The poll spins until a message arrives; make sure it is running.
    const auto polls = emulator->requestCount(0x63);
    // The limit turns a poll that never starts into a failed check below instead of a test that
    // hangs.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (emulator->requestCount(0x63) == polls && std::chrono::steady_clock::now() < limit)
      std::this_thread::yield();
    ASSERT_GT(emulator->requestCount(0x63), polls) << "the key-code poll never started";
    w.postTask(first, kOwner);                    // ends the poll, not served
    w.postTask(UsbTask::ReadDeviceInfo, kOwner);  // served
    ASSERT_TRUE(local.waitForMessage(kResult, 2));
    w.stop();
    w.join();
    // One verdict from before the poll and one from after it. In the second pass a third would
    // mean that the task which ended the poll was served too.
    EXPECT_EQ(local.withMessage(kResult).size(), 2u);
    EXPECT_TRUE(local.withMessage(kKey).empty());
    EXPECT_TRUE(local.withMessage(kError).empty());
  }
}

// A scripted adapter for the run-state poll: answers Get_SysRunStatus from
// a list (the last state repeats) and records every state the host sets.
struct RunScript {
  // Needs at least one entry, since the last one is repeated once the list is used up.
  std::vector<std::uint8_t> states;
  std::size_t reads = 0;
  std::vector<std::uint8_t> set;
  // The state read (counted from 0) whose reply times out; none by default.
  std::size_t failingRead = static_cast<std::size_t>(-1);
};

// write() works out the reply and read() hands it over, so a read answers the write just before
// it.
class ScriptedTransport : public HidTransport {
 public:
  explicit ScriptedTransport(std::shared_ptr<RunScript> script) : script_(std::move(script)) {}
  std::int32_t open(const std::string&) override { return open_ = true, 0; }
  void close() override { open_ = false; }
  bool isOpen() const override { return open_; }
  std::int32_t write(const Report& request, int) override {
    reply_ = Report{};
    // Byte 1 of the request is the command, and the reply repeats it; byte 13 carries the run
    // state in both directions.
    const std::uint8_t command = request[1];
    reply_[1] = command;
    reply_[9] = 1;
    if (command == 0x5F) {
      const auto& s = script_->states;
      // With the states {0, 0, 1, 1, 5} the third read has index 2 and gives 1; from the fifth
      // read on the answer stays 5.
      reply_[13] = s[std::min(script_->reads, s.size() - 1)];
      ++script_->reads;
    } else if (command == 0x5E) {
      script_->set.push_back(request[13]);
      reply_[13] = request[13];
    }
    return 0;
  }
  std::int32_t read(Report& report, int) override {
    // write() has already counted this read, so its index is one less than the count: failingRead
    // 100 hits the 101st state read.
    if (reply_[1] == 0x5F && script_->reads - 1 == script_->failingRead) return 258;
    report = reply_;
    return 0;
  }

 private:
  std::shared_ptr<RunScript> script_;
  bool open_ = false;
  Report reply_{};
};

class ScriptedFactory : public TransportFactory {
 public:
  explicit ScriptedFactory(std::shared_ptr<RunScript> script) : script_(std::move(script)) {}
  // Transports share one script, so the position in the list survives a close and a new open, and
  // the test can read it at the end.
  std::unique_ptr<HidTransport> create(const std::string&) override {
    return std::make_unique<ScriptedTransport>(script_);
  }
  std::shared_ptr<RunScript> script_;
};

struct UpgradeRun {
  std::vector<std::uintptr_t> counts;
  std::vector<std::intptr_t> states;
  std::vector<Posted> results;
  std::vector<std::uint8_t> set;
  std::size_t reads = 0;
  int sleeps = 0;
  // Starts as true so that a run which breaks off early fails the checks that expect false.
  bool servesAfterwards = true;
};

// Runs one upgrade over the scripted states and collects what it posted, set and read. It returns
// a value, so ASSERT macros cannot be used in it; an early exit returns the defaults, whose empty
// results fail the callers' checks.
UpgradeRun runUpgradeWith(std::vector<std::uint8_t> states) {
  auto script = std::make_shared<RunScript>();
  script->states = std::move(states);
  DeviceLink link(std::make_shared<ScriptedFactory>(script));
  link.setDevicePath("scripted");
  RecordingSink sink;
  CountingSleeper sleeper;
  UsbWorker worker(link, sink, &sleeper);
  UpgradeRun run;
  if (worker.startWorker(kOwner) != 0) return run;
  worker.postTask(UsbTask::RunUpgrade, kDialog);
  if (!sink.waitForMessage(kResult)) return run;
  // No stop() here: a worker that did not end by itself would hang at this line. The join also
  // makes the script's plain fields readable, which the worker thread wrote without a lock.
  worker.join();  // the worker ends by itself after the upgrade
  run.servesAfterwards = worker.postTask(UsbTask::ReadDeviceInfo, kOwner) || worker.running();
  for (const Posted& p : sink.withMessage(kProgress)) {
    EXPECT_EQ(p.window, kDialog);
    run.counts.push_back(p.wParam);
    run.states.push_back(p.lParam);
  }
  run.results = sink.withMessage(kResult);
  run.set = script->set;
  run.reads = script->reads;
  run.sleeps = sleeper.calls;
  EXPECT_FALSE(sleeper.wrongLength);
  return run;
}

std::vector<std::uintptr_t> counting(std::uintptr_t from, std::uintptr_t to) {
  std::vector<std::uintptr_t> v;
  for (auto i = from; i <= to; ++i) v.push_back(i);
  return v;
}

TEST(RunUpgradeTest, AnswersTheStatesAndReportsSuccess) {
  const UpgradeRun run = runUpgradeWith({0, 0, 1, 1, 5});
  // State 0 is answered with 1, and just once although it is read twice; end state 5 is answered
  // with 6.
  EXPECT_EQ(run.set, (std::vector<std::uint8_t>{1, 6}));
  // The count goes up by one with each poll and jumps to 100 at the end state, so the fifth
  // message says 100 and not 5.
  EXPECT_EQ(run.counts, (std::vector<std::uintptr_t>{1, 2, 3, 4, 100}));
  EXPECT_EQ(run.states, (std::vector<std::intptr_t>{0, 0, 1, 1, 5}));
  EXPECT_EQ(run.results, (std::vector<Posted>{{kOwner, kResult, 3, 5}}));
  EXPECT_EQ(run.sleeps, 5);
  EXPECT_FALSE(run.servesAfterwards);
}

TEST(RunUpgradeTest, FailedEndStatesFinishWithoutAnAnswer) {
  for (std::uint8_t end : {3, 7}) {
    const UpgradeRun run = runUpgradeWith({0, 1, end});
    // The single 1 answers the opening state 0. Neither 3 nor 7 gets an answer, unlike 5.
    EXPECT_EQ(run.set, (std::vector<std::uint8_t>{1}));
    EXPECT_EQ(run.counts, (std::vector<std::uintptr_t>{1, 2, 100}));
    EXPECT_EQ(run.results, (std::vector<Posted>{{kOwner, kResult, 3, end}}));
  }
}

TEST(RunUpgradeTest, StopsAfterAHundredPollsWithState8) {
  const UpgradeRun run = runUpgradeWith({1});
  EXPECT_EQ(run.counts, counting(1, 100));
  EXPECT_EQ(run.reads, 101u) << "one more state read after the hundredth poll";
  EXPECT_TRUE(run.set.empty());
  // The script never reports 8: the worker itself gives this value when the polls run out without
  // an end state.
  EXPECT_EQ(run.results, (std::vector<Posted>{{kOwner, kResult, 3, 8}}));
  EXPECT_FALSE(run.servesAfterwards);
}

TEST(RunUpgradeTest, AnEndStateOnTheLastReadStillCounts) {
  // A hundred reads of state 1 use up all the polls, so the 5 is found by the extra read that
  // follows them.
  std::vector<std::uint8_t> states(100, 1);
  states.push_back(5);
  const UpgradeRun run = runUpgradeWith(states);
  auto expected = counting(1, 100);
  // The hundredth poll has already posted 100, and the end state posts it a second time.
  expected.push_back(100);
  EXPECT_EQ(run.counts, expected);
  EXPECT_EQ(run.states.back(), 5);
  EXPECT_EQ(run.set, (std::vector<std::uint8_t>{6}));
  EXPECT_EQ(run.results, (std::vector<Posted>{{kOwner, kResult, 3, 5}}));
}

TEST(RunUpgradeTest, AFailureAfterTheDialogClosedGoesToTheOwner) {
  // The dialog ends at count 100; the state read after it fails.
  auto script = std::make_shared<RunScript>();
  script->states = {1};
  // Counted from 0, so this is the read after the hundredth poll. The setup is written out here
  // because runUpgradeWith waits for a verdict, which this run does not post.
  script->failingRead = 100;
  DeviceLink link(std::make_shared<ScriptedFactory>(script));
  link.setDevicePath("scripted");
  RecordingSink sink;
  CountingSleeper sleeper;
  UsbWorker worker(link, sink, &sleeper);
  ASSERT_EQ(worker.startWorker(kOwner), 0);
  worker.postTask(UsbTask::RunUpgrade, kDialog);
  ASSERT_TRUE(sink.waitForMessage(kError));
  EXPECT_EQ(sink.withMessage(kProgress).back().wParam, 100u);
  EXPECT_EQ(sink.withMessage(kError), (std::vector<Posted>{{kOwner, kError, 0, 0}}));
  EXPECT_TRUE(sink.withMessage(kResult).empty());
  // Needed before the join: the worker ends by itself after a finished upgrade, and this one
  // failed.
  worker.stop();
  worker.join();
}

// The whole road against the emulator: prepare job, re-plug, own upgrade.
TEST_F(WorkerTest, UpgradeRoadEndsInEachOutcome) {
  struct Case {
    const char* faults;
    std::intptr_t end;
  };
  // The end state each fault leads to. All four are reported through DeviceResult, including 8,
  // where no end state came.
  const Case cases[] = {{"", 5}, {"power-fail", 3}, {"verify-fail", 7}, {"stuck", 8}};
  const auto boot = boot::makeImage(boot::Kind::BootLoader, boot::kBootLoaderSize);
  const auto update = boot::makeImage(boot::Kind::BootUpdate, boot::kBootUpdateSize);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faults);
    sim::EmulatorSettings settings;
    std::string error;
    settings.faults = *sim::parseFaults(c.faults, error);
    auto adapter = std::make_shared<sim::AdapterEmulator>(settings);
    DeviceLink l(std::make_shared<sim::EmulatorTransportFactory>(adapter));
    l.setDevicePath("/dev/hidraw2");
    RecordingSink s;
    CountingSleeper z;
    UsbWorker w(l, s, &z);
    ASSERT_EQ(w.startWorker(kOwner), 0);
    w.postTask(UsbTask::ReadDeviceInfo, kOwner);
    ASSERT_TRUE(s.waitForMessage(kResult));
    EXPECT_EQ(s.posted().back().wParam, code(DeviceResult::NeedsUpgrade));

    ASSERT_EQ(prepareUpgradeJob(l.job(), boot, update), kPrepareReady);
    w.postTask(UsbTask::WriteJob, kDialog);
    // The first verdict is already in the sink, so back() needs no check for an empty list here.
    ASSERT_TRUE(s.waitUntil([](const std::vector<Posted>& all) { return all.back().wParam == 100; }));
    ASSERT_TRUE(adapter->awaitingReplug());
    // The written images take effect with the re-plug: the same adapter that needed an upgrade
    // before is then read as one to resume.
    adapter->remove();
    adapter->replug();

    w.postTask(UsbTask::ReadDeviceInfo, kOwner);
    ASSERT_TRUE(s.waitForMessage(kResult, 2));
    EXPECT_EQ(s.withMessage(kResult).back().wParam, code(DeviceResult::ResumeUpgrade));
    w.postTask(UsbTask::RunUpgrade, kDialog);
    // Third verdict of this road, after NeedsUpgrade and ResumeUpgrade.
    ASSERT_TRUE(s.waitForMessage(kResult, 3));
    w.join();
    EXPECT_EQ(s.withMessage(kResult).back(), (Posted{kOwner, kResult, 3, c.end}));
    EXPECT_EQ(s.withMessage(kProgress).back().wParam, 100u);
    EXPECT_EQ(adapter->upgradeCompleted(), c.end == 5);
    // A failed outcome that the adapter reports is still an answer, so it must not appear as a
    // UsbError as well.
    EXPECT_TRUE(s.withMessage(kError).empty()) << l.lastError();
  }
}

TEST_F(WorkerTest, TasksPostedBeforeTheStartAreServedInOrder) {
  worker.postTask(UsbTask::ReadDeviceInfo, kOwner);
  worker.postMessage(4242, kOwner);  // not a task: ignored
  worker.postTask(UsbTask::ReadDeviceInfo, kOwner);
  start();
  ASSERT_TRUE(sink.waitForMessage(kResult, 2));
  drain();
  EXPECT_EQ(sink.posted().size(), 2u);
  EXPECT_FALSE(worker.running());
  // Once the worker has ended, a task is refused instead of waiting in a queue that nobody serves.
  EXPECT_FALSE(worker.postTask(UsbTask::ReadDeviceInfo, kOwner));
}

}  // namespace
}  // namespace korvex::device
