// CPU cost of the adapter protocol per 52-byte WriteFlash chunk, measured
// against the in-process emulator (request built, moved, served, checked).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "device/device_link.h"
#include "sim/adapter_emulator.h"
#include "sim/emulator_transport.h"

namespace {

using namespace korvex;

void BM_WriteFlashChunk(benchmark::State& state) {
  auto emulator = std::make_shared<sim::AdapterEmulator>();
  device::DeviceLink link(std::make_shared<sim::EmulatorTransportFactory>(emulator));
  link.setDevicePath("emulator");
  // Writing all-ones into erased flash leaves it erased, so the same job
  // can run again and again with every chunk verified.
  std::vector<std::uint8_t> bytes(device::kEngineBlockSize, 0xFF);
  link.job().clearJob();
  link.job().addRegion(device::kEngineBlockAddress, bytes, device::kEngineSector);
  const std::uint32_t chunks = (device::kEngineBlockSize + 51) / 52;
  if (link.openDevice() != 0 || link.EraseFlash() != 0) {
    state.SkipWithError("cannot open or erase the emulator");
    return;
  }
  for (auto _ : state) {
    if (link.WriteFlash(device::kNoWindow) != 0) {
      state.SkipWithError(link.lastError().c_str());
      break;
    }
  }
  link.closeDevice();
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * chunks);
  state.counters["time_per_chunk"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * chunks, benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
      benchmark::Counter::kIs1000);
}
BENCHMARK(BM_WriteFlashChunk)->Unit(benchmark::kMillisecond);

void BM_ReadDeviceInfo(benchmark::State& state) {
  auto emulator = std::make_shared<sim::AdapterEmulator>();
  device::DeviceLink link(std::make_shared<sim::EmulatorTransportFactory>(emulator));
  link.setDevicePath("emulator");
  link.openDevice();
  device::DeviceInfoBlock info;
  for (auto _ : state) {
    benchmark::DoNotOptimize(link.ReadFlash(info));
  }
  link.closeDevice();
}
BENCHMARK(BM_ReadDeviceInfo);

}  // namespace

BENCHMARK_MAIN();
