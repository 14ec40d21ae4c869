// A full save job (macro, configuration and engine blocks) written and read
// back through the manager's worker to a korvex-sim virtual adapter with
// 1 ms per transfer, the library read back on its own (ReadLibrary), and a
// whole `korvexctl restore`. The link cannot beat two transfers per chunk
// plus the erase's two, so each wall time is reported against its own
// bound: the save (erase, write and read-back chunks), its write alone (the
// same job without read-back), its verify (the difference), the read-back
// task, and the restore (device information, head chunks and the save).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/device_link.h"
#include "device/flash_image.h"
#include "device/usb_messages.h"
#include "device/usb_worker.h"
#include "platform/transport_factory.h"
#include "platform/virtual/virtual_folder.h"

extern char** environ;

namespace {

using namespace korvex;
namespace fs = std::filesystem;

constexpr int kLatencyMs = 1;
constexpr device::WindowId kOwner = 1;
constexpr device::WindowId kProgress = 2;

// Waits for the task's end: percent 100 or an error.
class EndSink : public device::MessageSink {
 public:
  void post(device::WindowId window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t) override {
    if (window != kProgress) return;
    std::lock_guard lock(mutex_);
    if (message == device::code(device::UsbResult::UsbError)) failed_ = true;
    if (message == device::code(device::UsbResult::TaskProgress) && wParam >= 100) done_ = true;
    if (failed_ || done_) cv_.notify_all();
  }
  bool await() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return done_ || failed_; });
    const bool ok = done_ && !failed_;
    done_ = failed_ = false;
    return ok;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
  bool failed_ = false;
};

std::uint64_t chunksOf(std::uint64_t bytes) { return (bytes + 51) / 52; }

// A korvex-sim of our own in a runtime folder of our own.
class Simulator {
 public:
  Simulator() {
    char tmpl[] = "/tmp/korvex-bench-XXXXXX";
    runtime_ = ::mkdtemp(tmpl);
    folder_ = runtime_ + "/korvex";
    std::string error;
    platform::checkVirtualFolder(folder_, true, &error);
    const std::string env = "XDG_RUNTIME_DIR=" + runtime_;
    std::vector<std::string> envs = {env};
    for (char** e = environ; *e; ++e) {
      if (std::string(*e).rfind("XDG_RUNTIME_DIR=", 0) != 0) envs.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string latency = std::to_string(kLatencyMs);
    std::string sim = KORVEX_SIM_PATH;
    std::string opt = "--latency-ms";
    char* argv[] = {sim.data(), opt.data(), latency.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, sim.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    for (int i = 0; i < 200 && name_.empty() && pid_ > 0; ++i) {
      for (const auto& entry : fs::directory_iterator(folder_)) {
        const std::string file = entry.path().filename();
        if (platform::isVirtualSocketFileName(file)) name_ = platform::virtualDeviceName(file);
      }
      if (name_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~Simulator() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    fs::remove_all(runtime_);
  }
  const std::string& deviceName() const { return name_; }
  const std::string& folder() const { return folder_; }
  const std::string& runtime() const { return runtime_; }

 private:
  std::string runtime_;
  std::string folder_;
  std::string name_;
  pid_t pid_ = -1;
};

// The link and worker in front of a fresh korvex-sim.
struct Bench {
  Simulator sim;
  std::unique_ptr<device::DeviceLink> link;
  EndSink sink;
  std::unique_ptr<device::UsbWorker> worker;

  bool start(benchmark::State& state) {
    if (sim.deviceName().empty()) {
      state.SkipWithError("korvex-sim did not come up");
      return false;
    }
    link = std::make_unique<device::DeviceLink>(std::make_shared<platform::SystemTransportFactory>(sim.folder()));
    link->setDevicePath(sim.deviceName());
    worker = std::make_unique<device::UsbWorker>(*link, sink);
    worker->startWorker(kOwner);
    return true;
  }
  ~Bench() {
    if (worker) {
      worker->stop();
      worker->join();
    }
  }
};

double msSince(std::chrono::steady_clock::time_point start, std::chrono::steady_clock::time_point end) {
  return std::chrono::duration<double, std::milli>(end - start).count();
}

void BM_FullSaveJobOverVirtualAdapter(benchmark::State& state) {
  Bench b;
  if (!b.start(state)) return;
  const std::vector<std::uint8_t> macros(device::kMacroBlockSize, 0x11), configs(device::kConfigBlockSize, 0x22),
      engine(device::kEngineBlockSize, 0x33);
  std::string error;
  if (!device::buildSaveJob(b.link->job(), korvex::kDirtyConfigBlock | korvex::kDirtyMacroBlock | korvex::kDirtyEngineBlock, macros,
                            configs, engine, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::uint64_t chunks = 0;
  for (std::size_t i = 0; i < b.link->job().count(); ++i) chunks += chunksOf(b.link->job().region(i).length);
  // The erase and the write chunks, then as many read-back chunks.
  const double writeBoundMs = static_cast<double>((chunks + 1) * 2 * kLatencyMs);
  const double verifyBoundMs = static_cast<double>(chunks * 2 * kLatencyMs);

  double whole = 0, write = 0, verify = 0;
  for (auto _ : state) {
    // The verified save writes every body, reads it back, then the heads:
    // its write and read-back interleave, so the write alone is timed on
    // the same job without read-back and the verify is the rest.
    b.link->job().setVerifyAfterWrite(false);
    auto start = std::chrono::steady_clock::now();
    b.worker->postTask(device::UsbTask::WriteJob, kProgress);
    if (!b.sink.await()) {
      state.SkipWithError(b.link->lastError().c_str());
      break;
    }
    const double writeMs = msSince(start, std::chrono::steady_clock::now());
    b.link->job().setVerifyAfterWrite(true);
    start = std::chrono::steady_clock::now();
    b.worker->postTask(device::UsbTask::WriteJob, kProgress);
    if (!b.sink.await()) {
      state.SkipWithError(b.link->lastError().c_str());
      break;
    }
    const double wholeMs = msSince(start, std::chrono::steady_clock::now());
    state.SetIterationTime(wholeMs / 1000.0);
    whole += wholeMs / (writeBoundMs + verifyBoundMs);
    write += writeMs / writeBoundMs;
    verify += (wholeMs - writeMs) / verifyBoundMs;
  }
  // Each ratio is the mean over the iterations.
  state.counters["ratio_to_bound"] = benchmark::Counter(whole, benchmark::Counter::kAvgIterations);
  state.counters["write_ratio"] = benchmark::Counter(write, benchmark::Counter::kAvgIterations);
  state.counters["verify_ratio"] = benchmark::Counter(verify, benchmark::Counter::kAvgIterations);
  state.counters["chunks"] = static_cast<double>(chunks);
  state.counters["bound_ms"] = writeBoundMs + verifyBoundMs;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * b.link->job().total());
}
BENCHMARK(BM_FullSaveJobOverVirtualAdapter)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ReadLibraryOverVirtualAdapter(benchmark::State& state) {
  Bench b;
  if (!b.start(state)) return;
  const std::uint64_t chunks = chunksOf(device::kMacroBlockSize) + chunksOf(device::kConfigBlockSize) +
                               chunksOf(device::kEngineBlockSize);
  const double boundMs = static_cast<double>(chunks * 2 * kLatencyMs);
  double ratio = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    b.worker->postTask(device::UsbTask::ReadLibrary, kProgress);
    if (!b.sink.await() || !b.link->libraryBlocks()) {
      state.SkipWithError(b.link->lastError().c_str());
      break;
    }
    const double wallMs = msSince(start, std::chrono::steady_clock::now());
    state.SetIterationTime(wallMs / 1000.0);
    ratio += wallMs / boundMs;
  }
  state.counters["ratio_to_bound"] = benchmark::Counter(ratio, benchmark::Counter::kAvgIterations);
  state.counters["chunks"] = static_cast<double>(chunks);
  state.counters["bound_ms"] = boundMs;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * device::kLibraryBytes);
}
BENCHMARK(BM_ReadLibraryOverVirtualAdapter)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Runs `argv` with the simulator's runtime folder; its exit status or -1.
int runTool(const Simulator& sim, std::vector<std::string> args) {
  std::vector<std::string> envs = {"XDG_RUNTIME_DIR=" + sim.runtime()};
  for (char** e = environ; *e; ++e) {
    if (std::string(*e).rfind("XDG_RUNTIME_DIR=", 0) != 0) envs.emplace_back(*e);
  }
  std::vector<char*> envp;
  for (auto& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

void BM_RestoreOverVirtualAdapter(benchmark::State& state) {
  Simulator sim;
  if (sim.deviceName().empty()) {
    state.SkipWithError("korvex-sim did not come up");
    return;
  }
  if (runTool(sim, {KORVEX_FILES_SAMPLES_PATH, sim.runtime(), "--backup"}) != 0) {
    state.SkipWithError("no sample backup");
    return;
  }
  const std::string backup = sim.runtime() + "/library.kxb";
  const std::uint64_t libraryChunks = chunksOf(device::kMacroBlockSize) + chunksOf(device::kConfigBlockSize) +
                                      chunksOf(device::kEngineBlockSize);
  // The device information (status and two chunks), the three head
  // chunks, the erase, then every chunk written and read back.
  const std::uint64_t exchanges = 3 + 3 + 1 + 2 * libraryChunks;
  const double boundMs = static_cast<double>(exchanges * 2 * kLatencyMs);
  double ratio = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (runTool(sim, {KORVEXCTL_PATH, "restore", backup}) != 0) {
      state.SkipWithError("korvexctl restore failed");
      break;
    }
    const double wallMs = msSince(start, std::chrono::steady_clock::now());
    state.SetIterationTime(wallMs / 1000.0);
    ratio += wallMs / boundMs;
  }
  state.counters["ratio_to_bound"] = benchmark::Counter(ratio, benchmark::Counter::kAvgIterations);
  state.counters["bound_ms"] = boundMs;
}
BENCHMARK(BM_RestoreOverVirtualAdapter)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
