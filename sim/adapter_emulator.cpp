/*
 * Plays the adapter in memory: a flash image, an upgrade run state and a queue of key presses
 * answer each request report with a response. A request enters through respond, which holds mutex_
 * while serve acts on it and builds the true reply and applyFaults then spoils that reply; faults
 * in the adapter's own behaviour are read inside serve instead. parseFaults and parseKeys turn
 * text into the settings that drive this. Plugging in again, by replug or by loading a kept flash,
 * is when a new boot loader takes effect. Helpers that take no lock rely on their caller holding
 * it.
 */
#include "sim/adapter_emulator.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "device/boot_image.h"
#include "device/device_link.h"
#include "device/usb_messages.h"

namespace korvex::sim {

namespace {

namespace cmd = device::command;
namespace layout = device::report_layout;
namespace rs = device::run_state;
using device::loadLe32;
using device::storeLe32;

// Requests carry device addresses, while flash_ is indexed from 0; the difference is kFlashBase,
// here and in the sector table.
constexpr std::uint32_t kDeviceInfoOffset = device::kDeviceInfoAddress - kFlashBase;

// One erasable sector: the code an erase request names it by, and its place in flash_ in bytes.
struct Sector {
  std::uint8_t code;
  std::uint32_t offset;
  std::uint32_t size;
};
constexpr Sector kSectors[] = {
    {device::kMacroSector, device::kMacroBlockAddress - kFlashBase, device::kMacroBlockSize},
    {device::kConfigSector, device::kConfigBlockAddress - kFlashBase, device::kConfigBlockSize},
    {device::kEngineSector, device::kEngineBlockAddress - kFlashBase, device::kEngineBlockSize},
};
// Write requests below this offset are answered but change nothing.
constexpr std::uint32_t kFirstErasable = device::kMacroBlockAddress - kFlashBase;

// The result points into the static table and is null for an unknown code, which is how an erase
// request is checked.
const Sector* sectorByCode(std::uint8_t code) {
  for (const Sector& s : kSectors)
    if (s.code == code) return &s;
  return nullptr;
}

// Defined by exclusion: any state not listed here, even an unknown value the host has set, counts
// as running and is moved on by polls.
bool inProgress(std::uint8_t state) {
  return state != rs::kWaiting && state != rs::kPowerFailed && state != rs::kSucceeded &&
         state != rs::kAcknowledged && state != rs::kVerifyFailed;
}

// Everything else stays zero, including the report id and the data area, so a reply only has to
// fill in the data bytes it carries.
Report replyHeader(std::uint32_t command, std::uint32_t address, std::uint32_t length) {
  Report r{};
  storeLe32(&r[layout::kCommandOffset], command);
  storeLe32(&r[layout::kAddressOffset], address);
  storeLe32(&r[layout::kLengthOffset], length);
  return r;
}

// The boot image of `kind` at the start of the sector at `address`, when
// it is sound.
std::optional<device::boot::ImageInfo> imageIn(const std::vector<std::uint8_t>& flash, std::uint32_t address,
                                               std::uint32_t size, device::boot::Kind kind) {
  // The range is not checked here: address and size must lie inside the flash, as the fixed sector
  // constants of both callers do.
  auto info = device::boot::checkImage({flash.data() + (address - kFlashBase), size});
  if (!info || info->kind != kind) return std::nullopt;
  return info;
}

// These act inside serve, on the run state or on the adapter's presence. They are in force as long
// as they are in the list, whatever their command and skip count.
bool isStateFault(FaultKind k) {
  return k == FaultKind::PowerFail || k == FaultKind::VerifyFail || k == FaultKind::Stuck ||
         k == FaultKind::RemoveAfter;
}

// Faults that change what the adapter does, not the reply it sends.
bool changesReplies(FaultKind k) { return !isStateFault(k) && k != FaultKind::DropWrite; }

// Reads decimal, or hexadecimal after 0x; a leading zero alone does not change the base, so "010"
// is 10. Signs, a bare "0x" and values above 32 bits, such as 4294967296, give nothing.
std::optional<std::uint32_t> parseNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  std::uint32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // from_chars stops at the first character that is no digit, so without the check of end "5ms"
  // would pass as 5.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The items of a comma-separated list; an empty item (",," or a comma at
// either end) is refused with "empty <what> in the list".
std::optional<std::vector<std::string_view>> splitList(std::string_view text, const char* what, std::string& error) {
  // The items are views into text, so the caller's string must outlive them. An empty text gives
  // an empty list, not an error.
  std::vector<std::string_view> items;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    items.push_back(text.substr(0, comma));
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    // The second half catches a comma at the end: after "a," nothing is left, and the loop would
    // stop without ever seeing the empty last item.
    if (items.back().empty() || (comma != std::string_view::npos && text.empty())) {
      error = std::string("empty ") + what + " in the list";
      return std::nullopt;
    }
  }
  return items;
}

std::optional<std::uint8_t> parseCommand(std::string_view name) {
  struct Named {
    const char* name;
    std::uint8_t code;
  };
  static constexpr Named kNames[] = {{"erase", cmd::kEraseFlash},       {"read", cmd::kReadFlash},
                                     {"write", cmd::kWriteFlash},       {"status", cmd::kGetSysRunStatus},
                                     {"set-run", cmd::kSetRunState},    {"get-run", cmd::kGetRunState},
                                     {"key", cmd::kGetKeyCode}};
  for (const Named& n : kNames)
    if (name == n.name) return n.code;
  auto number = parseNumber(name);
  // 0 is refused because a fault whose command is 0 applies to every command.
  if (number && *number >= 1 && *number <= 255) return static_cast<std::uint8_t>(*number);
  return std::nullopt;
}

}  // namespace

// Each item reads kind[:value][@command][+skip] and is taken apart from the right.
// "late:200@read+2" gives skip 2, then the read command, then the value 200, and leaves "late" as
// the kind. One bad item refuses the whole list.
std::optional<std::vector<Fault>> parseFaults(std::string_view text, std::string& error) {
  const auto items = splitList(text, "fault", error);
  if (!items) return std::nullopt;
  std::vector<Fault> faults;
  for (std::string_view item : *items) {
    // Kept for the messages, since item is cut shorter at every step.
    const std::string whole(item);
    Fault fault;
    if (const std::size_t plus = item.rfind('+'); plus != std::string_view::npos) {
      auto skip = parseNumber(item.substr(plus + 1));
      if (!skip) {
        error = "bad skip count in fault '" + whole + "'";
        return std::nullopt;
      }
      fault.skip = *skip;
      item = item.substr(0, plus);
    }
    if (const std::size_t at = item.find('@'); at != std::string_view::npos) {
      auto command = parseCommand(item.substr(at + 1));
      if (!command) {
        error = "unknown command in fault '" + whole + "'";
        return std::nullopt;
      }
      fault.command = *command;
      item = item.substr(0, at);
    }
    std::string_view argument;
    bool hasArgument = false;
    if (const std::size_t colon = item.find(':'); colon != std::string_view::npos) {
      argument = item.substr(colon + 1);
      // Tracked apart from the text, so that "silence:" with nothing after the colon is still
      // refused as having a value.
      hasArgument = true;
      item = item.substr(0, colon);
    }
    struct Kind {
      const char* name;
      FaultKind kind;
      bool needsNumber;
    };
    static constexpr Kind kKinds[] = {
        {"silence", FaultKind::Silence, false},        {"late", FaultKind::Late, true},
        {"bad-header", FaultKind::BadHeader, false},   {"bad-data", FaultKind::BadData, false},
        {"report-id", FaultKind::ReportId, false},     {"short", FaultKind::Short, false},
        {"remove-after", FaultKind::RemoveAfter, true}, {"power-fail", FaultKind::PowerFail, false},
        {"verify-fail", FaultKind::VerifyFail, false}, {"stuck", FaultKind::Stuck, false},
        {"drop-write", FaultKind::DropWrite, false},
    };
    const Kind* kind = nullptr;
    for (const Kind& k : kKinds)
      if (item == k.name) kind = &k;
    if (!kind) {
      error = "unknown fault '" + whole + "'";
      return std::nullopt;
    }
    fault.kind = kind->kind;
    if (kind->needsNumber) {
      auto value = hasArgument ? parseNumber(argument) : std::nullopt;
      if (!value) {
        error = "fault '" + whole + "' needs a number, e.g. " + kind->name + ":5";
        return std::nullopt;
      }
      fault.value = *value;
    } else if (fault.kind == FaultKind::BadHeader && hasArgument) {
      // Without a value, bad-header keeps the field that a new Fault starts with.
      if (argument == "command") fault.field = HeaderField::Command;
      else if (argument == "address") fault.field = HeaderField::Address;
      else if (argument == "length") fault.field = HeaderField::Length;
      else {
        error = "bad-header takes command, address or length, not '" + std::string(argument) + "'";
        return std::nullopt;
      }
    } else if (hasArgument) {
      error = "fault '" + whole + "' takes no value";
      return std::nullopt;
    }
    if (fault.kind == FaultKind::DropWrite) {
      if (fault.command != 0 && fault.command != cmd::kWriteFlash) {
        error = "drop-write applies to write requests only: '" + whole + "'";
        return std::nullopt;
      }
      // Plain "drop-write" and "drop-write@write" become the same fault.
      fault.command = cmd::kWriteFlash;
    }
    faults.push_back(fault);
  }
  return faults;
}

std::optional<std::vector<KeyPress>> parseKeys(std::string_view text, std::string& error) {
  const auto items = splitList(text, "key", error);
  if (!items) return std::nullopt;
  std::vector<KeyPress> keys;
  for (std::string_view item : *items) {
    KeyPress key;
    std::string_view codeText = item;
    if (const std::size_t at = item.find('@'); at != std::string_view::npos) {
      auto polls = parseNumber(item.substr(at + 1));
      if (!polls) {
        error = "bad poll count in key '" + std::string(item) + "'";
        return std::nullopt;
      }
      key.afterPolls = *polls;
      codeText = item.substr(0, at);
    }
    auto value = parseNumber(codeText);
    // 0 is what a poll gets when no key is waiting, so it cannot stand for a key.
    if (!value || *value < 1 || *value > 255) {
      error = "key code must be 1..255: '" + std::string(item) + "'";
      return std::nullopt;
    }
    key.code = static_cast<std::uint8_t>(*value);
    keys.push_back(key);
  }
  return keys;
}

// The 0xFF fill is the erased state of flash. faultSeen_ holds one counter per fault at the same
// index, and is sized from settings_ because the parameter has been moved from by then.
AdapterEmulator::AdapterEmulator(EmulatorSettings settings)
    : settings_(std::move(settings)), flash_(kFlashSize, 0xFF), faultSeen_(settings_.faults.size(), 0) {
  // The boot loader's code; the data sectors stay erased, as a new
  // adapter's library is.
  std::uint32_t x = 0x2545F491u;
  // A xorshift generator with a fixed start value: the area looks like code but is the same in
  // every run. It stops just before the device information block.
  for (std::uint32_t i = 0; i < kDeviceInfoOffset; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    flash_[i] = static_cast<std::uint8_t>(x);
  }
  writeDeviceInfo();
}

// A sound image in the engine sector counts only if it is of the boot loader kind; an erased
// sector or ordinary data gives nothing.
std::optional<device::boot::ImageInfo> AdapterEmulator::bootLoaderImage() const {
  return imageIn(flash_, device::kEngineBlockAddress, device::kEngineBlockSize, device::boot::Kind::BootLoader);
}

// The counterpart in the config sector: the boot update, which an upgrade needs in order to
// succeed.
std::optional<device::boot::ImageInfo> AdapterEmulator::bootUpdateImage() const {
  return imageIn(flash_, device::kConfigBlockAddress, device::kConfigBlockSize, device::boot::Kind::BootUpdate);
}

// Rebuilds the whole block from settings_, so these must be up to date first. It goes straight
// into flash_, past the rules for write requests.
void AdapterEmulator::writeDeviceInfo() {
  device::DeviceInfoBlock info;
  info.setMarkers();
  info.setSerial(settings_.serial);
  info.setHardwareVersion(settings_.hardware);
  info.setBootVersion(settings_.boot);
  std::copy(info.bytes.begin(), info.bytes.end(), flash_.begin() + kDeviceInfoOffset);
}

// The lock covers the request from start to end, so changes from other threads fall between two
// requests. Once removed, a request gets no report and is not counted.
Response AdapterEmulator::respond(const Report& request) {
  std::lock_guard lock(mutex_);
  if (removed_) return Response{std::nullopt, 0, 0};
  Response response = serve(request);
  applyFaults(request, response);
  return response;
}

Response AdapterEmulator::serve(const Report& request) {
  const std::uint32_t command = loadLe32(&request[layout::kCommandOffset]);
  const std::uint32_t address = loadLe32(&request[layout::kAddressOffset]);
  const std::uint32_t length = loadLe32(&request[layout::kLengthOffset]);
  // The length comes from the host, so each use of it for copying is checked against the data area
  // first.
  const std::uint8_t* data = &request[layout::kDataOffset];
  ++totalRequests_;
  // Commands too large for the table still count in the total.
  if (command < requests_.size()) ++requests_[command];

  Response response;
  switch (command) {
    case cmd::kEraseFlash: {
      // All codes are checked before anything is erased: one unknown code in the list refuses the
      // request and leaves the flash as it was. A length of 0 passes and erases nothing.
      bool sound = length <= layout::kDataSize;
      for (std::uint32_t i = 0; sound && i < length; ++i) sound = sectorByCode(data[i]) != nullptr;
      if (!sound) {
        response.report = replyHeader('N', 0, 0);
        break;
      }
      for (std::uint32_t i = 0; i < length; ++i) {
        const Sector* s = sectorByCode(data[i]);
        std::fill_n(flash_.begin() + s->offset, s->size, std::uint8_t{0xFF});
        // Erasing either of these destroys one of the two boot images, so there is nothing left to
        // plug in again for.
        if (s->code == device::kConfigSector || s->code == device::kEngineSector) awaitingReplug_ = false;
        ++generation_;
      }
      Report r = replyHeader(cmd::kEraseReply, 0, length);
      std::memcpy(&r[layout::kDataOffset], data, length);
      response.report = r;
      break;
    }
    case cmd::kReadFlash: {
      const std::uint8_t* p = flashAt(address, length);
      // flashAt keeps the range inside the flash; the second check keeps the copy inside the
      // report. A refusal echoes the address with length 0.
      if (!p || length > layout::kDataSize) {
        response.report = replyHeader(cmd::kFlashReply, address, 0);
        break;
      }
      Report r = replyHeader(cmd::kFlashReply, address, length);
      std::memcpy(&r[layout::kDataOffset], p, length);
      response.report = r;
      break;
    }
    case cmd::kWriteFlash: {
      std::uint8_t* p = flashAt(address, length);
      if (!p || length > layout::kDataSize) {
        response.report = replyHeader(cmd::kFlashReply, address, 0);
        break;
      }
      const std::uint32_t offset = address - kFlashBase;
      // A dropped chunk is acknowledged as if stored and never reaches the
      // flash. Otherwise programming only clears bits, and the boot
      // loader's sectors are write-protected; the reply carries what the
      // flash now holds.
      const bool dropped = dropsWrite(request);
      // Programming without an erase can only turn ones into zeros: 0x5A over an erased 0xFF gives
      // 0x5A, but 0xA5 written over that gives 0x00.
      if (!dropped && offset >= kFirstErasable)
        for (std::uint32_t i = 0; i < length; ++i) p[i] &= data[i];
      if (!dropped) ++generation_;
      // Dropped chunks count as well, so they bring a remove-after fault closer.
      ++writeChunks_;
      Report r = replyHeader(cmd::kFlashReply, address, length);
      std::memcpy(&r[layout::kDataOffset], dropped ? data : p, length);
      response.report = r;
      // A chunk that completes a boot image body in either upgrade sector
      // is the moment to look at both images.
      for (const Sector& s : kSectors) {
        // The macro sector takes no part in the upgrade. A chunk belongs to the sector in which it
        // starts.
        if (s.code == device::kMacroSector || offset < s.offset || offset >= s.offset + s.size) continue;
        const std::uint8_t* start = flash_.data() + s.offset;
        const std::uint32_t bodyLength = loadLe32(start + device::boot::kBodyLengthOffset);
        // Summed in 64 bits because the length is whatever the flash holds: an erased field reads
        // 0xFFFFFFFF, and a 32-bit sum would wrap round to a small end and look complete.
        const std::uint64_t end = std::uint64_t{s.offset} + device::boot::kHeaderSize + bodyLength;
        // True for the chunk that covers the last byte of the body. With end at 1000, a chunk of
        // 56 bytes at 960 reaches 1016 and qualifies; one that starts at 1000 does not.
        if (offset + length >= end && offset < end) {
          // Both images have to be sound, so it does not matter which one is written last.
          awaitingReplug_ = bootLoaderImage() && bootUpdateImage();
        }
      }
      // With remove-after:5 the fifth chunk is still stored and its reply is already built; it is
      // the next request that finds the adapter gone.
      for (const Fault& f : settings_.faults)
        if (f.kind == FaultKind::RemoveAfter && writeChunks_ >= f.value) removed_ = true;
      break;
    }
    case cmd::kGetSysRunStatus: {
      Report r = replyHeader(cmd::kGetSysRunStatus, 0, device::StatusBlock::kSize);
      r[layout::kDataOffset] = settings_.workMode;
      response.report = r;
      break;
    }
    case cmd::kSetRunState: {
      const std::uint8_t state = data[0];
      if (state == rs::kStart) progressPolls_ = 0;
      // Must look at the old state before it is overwritten: only an acknowledgement that follows
      // a success completes the upgrade. The flag then stays set, through a replug too.
      if (state == rs::kAcknowledged && runState_ == rs::kSucceeded) upgradeCompleted_ = true;
      runState_ = state;
      Report r = replyHeader(cmd::kSetRunState, 0, 1);
      r[layout::kDataOffset] = state;
      response.report = r;
      break;
    }
    case cmd::kGetRunState: {
      // No clock is involved: the upgrade moves on only as the host polls.
      if (inProgress(runState_)) {
        bool stuck = false, power = false, verify = false;
        for (const Fault& f : settings_.faults) {
          stuck |= f.kind == FaultKind::Stuck;
          power |= f.kind == FaultKind::PowerFail;
          verify |= f.kind == FaultKind::VerifyFail;
        }
        // With upgradePolls at 3, three polls still see the running state and the fourth sees the
        // outcome. A stuck fault keeps the counter from moving at all.
        if (!stuck && ++progressPolls_ > settings_.upgradePolls) {
          // A power failure wins over a verify failure. Even without faults, success needs a sound
          // boot update in the config sector.
          runState_ = power ? rs::kPowerFailed : (verify || !bootUpdateImage()) ? rs::kVerifyFailed : rs::kSucceeded;
        }
      }
      Report r = replyHeader(cmd::kGetRunState, 0, 1);
      r[layout::kDataOffset] = runState_;
      response.report = r;
      break;
    }
    case cmd::kGetKeyCode: {
      std::uint8_t key = 0;
      // In other work modes, or with the queue used up, a poll gets 0 and does not count towards
      // the next key.
      if (settings_.workMode == device::work_mode::kKeyCapture && nextKey_ < settings_.keys.size()) {
        // A key with afterPolls 3 lets three polls return 0 and is handed out on the fourth; the
        // count then starts again for the next key.
        if (keyPolls_ >= settings_.keys[nextKey_].afterPolls) {
          key = settings_.keys[nextKey_++].code;
          keyPolls_ = 0;
        } else {
          ++keyPolls_;
        }
      }
      Report r = replyHeader(cmd::kKeyCodeReply, 0, 1);
      r[layout::kDataOffset] = key;
      response.report = r;
      break;
    }
    default: response.report = replyHeader('?', 0, 0); break;
  }
  return response;
}

// Works on the finished reply, so the request has already had its effect: a silenced write is
// still in the flash. Faults apply in list order and add up on the same reply.
void AdapterEmulator::applyFaults(const Report& request, Response& response) {
  const std::uint8_t command = request[layout::kCommandOffset];
  for (std::size_t i = 0; i < settings_.faults.size(); ++i) {
    const Fault& f = settings_.faults[i];
    if (!changesReplies(f.kind) || (f.command != 0 && f.command != command)) continue;
    // Only matching requests are counted. With a skip of 2 the first two pass untouched, and the
    // third and every later one are hit.
    if (++faultSeen_[i] <= f.skip || !response.report) continue;
    Report& r = *response.report;
    switch (f.kind) {
      // Returning here also means that faults further down the list do not count this request.
      case FaultKind::Silence: response.report.reset(); return;
      case FaultKind::Late: response.delayMs += f.value; break;
      case FaultKind::BadHeader: {
        const std::size_t offset = f.field == HeaderField::Command   ? layout::kCommandOffset
                                   : f.field == HeaderField::Address ? layout::kAddressOffset
                                                                     : layout::kLengthOffset;
        // One less turns the erase reply "Y" into "X" and a key-code reply
        // into the echo of its request; address and length simply differ.
        storeLe32(&r[offset], loadLe32(&r[offset]) + (f.field == HeaderField::Command ? 0xFFFFFFFFu : 1u));
        break;
      }
      // Inverting the first data byte makes it differ whatever its value was.
      case FaultKind::BadData: r[layout::kDataOffset] ^= 0xFF; break;
      case FaultKind::ReportId: r[layout::kReportIdOffset] = 1; break;
      // The bytes stay as they are; only the length to be sent is one too small.
      case FaultKind::Short: response.length = device::kReportSize - 1; break;
      default: break;
    }
  }
}

// Advances the counters, so it must be called once per write chunk. serve does so after its range
// check, and refused writes are therefore not counted.
bool AdapterEmulator::dropsWrite(const Report& request) {
  const std::uint8_t command = request[layout::kCommandOffset];
  bool drop = false;
  for (std::size_t i = 0; i < settings_.faults.size(); ++i) {
    const Fault& f = settings_.faults[i];
    if (f.kind != FaultKind::DropWrite || (f.command != 0 && f.command != command)) continue;
    // Compared for equality, unlike the reply faults: with a skip of 2 the third chunk is lost and
    // the fourth is stored again. Each matching fault counts, even when an earlier one has already
    // dropped the chunk.
    drop |= ++faultSeen_[i] == f.skip + 1;  // that one chunk only
  }
  return drop;
}

// Adopts the version of a boot loader image waiting in the engine sector and reports whether there
// was one. The image itself is left in its sector.
bool AdapterEmulator::takeNewBootLoader() {
  const auto boot = bootLoaderImage();
  if (!boot) return false;
  settings_.boot = boot->version;
  writeDeviceInfo();
  return true;
}

// Gives null unless the whole range lies inside the flash. The first test keeps the subtraction
// from wrapping, and the 64-bit offset does the same for the sum with length.
std::uint8_t* AdapterEmulator::flashAt(std::uint32_t address, std::size_t length) {
  if (address < kFlashBase) return nullptr;
  const std::uint64_t offset = address - kFlashBase;
  if (offset + length > kFlashSize) return nullptr;
  return flash_.data() + offset;
}

void AdapterEmulator::setFaults(std::vector<Fault> faults) {
  std::lock_guard lock(mutex_);
  settings_.faults = std::move(faults);
  // The counters belong to faults by index, so a new list starts with fresh ones.
  faultSeen_.assign(settings_.faults.size(), 0);
}

void AdapterEmulator::addFault(const Fault& fault) {
  std::lock_guard lock(mutex_);
  settings_.faults.push_back(fault);
  // Appending keeps the counts of the faults already there, which setFaults would restart.
  faultSeen_.push_back(0);
}

void AdapterEmulator::setKeys(std::vector<KeyPress> keys) {
  std::lock_guard lock(mutex_);
  settings_.keys = std::move(keys);
  nextKey_ = 0;
  keyPolls_ = 0;
}

void AdapterEmulator::remove() {
  std::lock_guard lock(mutex_);
  // The flash and run state are kept; replug decides what carries over.
  removed_ = true;
}

bool AdapterEmulator::removed() const {
  std::lock_guard lock(mutex_);
  return removed_;
}

void AdapterEmulator::replug() {
  std::lock_guard lock(mutex_);
  removed_ = false;
  // A written removal fault has done its work once the adapter is back.
  std::erase_if(settings_.faults, [](const Fault& f) { return f.kind == FaultKind::RemoveAfter; });
  // Erasing may have moved the remaining faults to other indices, so all counters restart and
  // their skip counts apply afresh.
  faultSeen_.assign(settings_.faults.size(), 0);
  writeChunks_ = 0;
  if (takeNewBootLoader()) ++generation_;  // the boot loader's block changed: a kept flash file must follow
  awaitingReplug_ = false;
  runState_ = rs::kWaiting;
  progressPolls_ = 0;
}

bool AdapterEmulator::awaitingReplug() const {
  std::lock_guard lock(mutex_);
  return awaitingReplug_;
}

// Cuts the range at the end of the flash where flashAt would refuse it: 64 bytes asked for 16
// bytes before the end give 16. A start outside the flash gives an empty result.
std::vector<std::uint8_t> AdapterEmulator::readFlash(std::uint32_t address, std::size_t length) const {
  std::lock_guard lock(mutex_);
  if (address < kFlashBase || address - kFlashBase >= kFlashSize) return {};
  const std::size_t offset = address - kFlashBase;
  const std::size_t n = std::min<std::size_t>(length, kFlashSize - offset);
  return {flash_.begin() + static_cast<std::ptrdiff_t>(offset),
          flash_.begin() + static_cast<std::ptrdiff_t>(offset + n)};
}

bool AdapterEmulator::loadFlash(const std::string& path, std::string& error) {
  // A FIFO or a device would block the read or never end it.
  std::error_code ec;
  const auto status = std::filesystem::status(std::filesystem::path(std::u8string(path.begin(), path.end())), ec);
  // A missing file passes this test on purpose; opening it below fails and gives the message.
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    error = "flash file " + path + " is not a regular file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open flash file " + path + ": " + std::strerror(errno);
    return false;
  }
  // The one extra byte tells a file that is too long from one that fits exactly, without asking
  // for its size.
  std::vector<std::uint8_t> bytes(kFlashSize + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const auto got = static_cast<std::size_t>(in.gcount());
  if (got != kFlashSize) {
    error = "flash file " + path + " must hold exactly " + std::to_string(kFlashSize) + " bytes";
    return false;
  }
  bytes.resize(kFlashSize);
  // Taken only once the file has been read and found good, so a failed load changes nothing and
  // requests do not wait for the disk.
  std::lock_guard lock(mutex_);
  flash_ = std::move(bytes);
  device::DeviceInfoBlock info;
  std::copy_n(flash_.begin() + kDeviceInfoOffset, info.bytes.size(), info.bytes.begin());
  // The loaded flash decides the adapter's identity. This has to come before takeNewBootLoader,
  // which writes the block again from settings_ and would otherwise put the old serial into it.
  settings_.hardware = info.hardwareVersion();
  settings_.boot = info.bootVersion();
  settings_.serial = info.serial();
  // Starting on a kept flash is plugging the adapter in: a first phase
  // that ended with the unplug has left the new boot loader to run.
  takeNewBootLoader();
  ++generation_;
  return true;
}

bool AdapterEmulator::saveFlash(const std::string& path, std::string& error) const {
  std::vector<std::uint8_t> copy;
  {
    // Held just for the copy, so that requests can go on while the file is written.
    std::lock_guard lock(mutex_);
    copy = flash_;
  }
  // Write beside the target and rename, so a crash never leaves half a file.
  const std::string temporary = path + ".tmp";
  {
    // The stream lives in a block of its own so that it is closed before the rename, which Windows
    // can refuse for an open file.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(copy.data()), static_cast<std::streamsize>(copy.size()));
    // Brings out errors of buffered data before the check; on closing they would go unnoticed.
    out.flush();
    if (!out) {
      error = "cannot write flash file " + temporary + ": " + std::strerror(errno);
      std::remove(temporary.c_str());
      return false;
    }
  }
  // std::rename may refuse an existing target (Windows does); the file
  // system library's rename replaces it on every system.
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    error = "cannot replace flash file " + path + ": " + ec.message();
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

device::DeviceInfoBlock AdapterEmulator::deviceInfo() const {
  std::lock_guard lock(mutex_);
  device::DeviceInfoBlock info;
  // Read from the flash and not from settings_, so it shows what the host would read.
  std::copy_n(flash_.begin() + kDeviceInfoOffset, info.bytes.size(), info.bytes.begin());
  return info;
}

std::uint8_t AdapterEmulator::workMode() const {
  std::lock_guard lock(mutex_);
  return settings_.workMode;
}

void AdapterEmulator::setWorkMode(std::uint8_t mode) {
  std::lock_guard lock(mutex_);
  settings_.workMode = mode;
}

std::uint8_t AdapterEmulator::runState() const {
  std::lock_guard lock(mutex_);
  return runState_;
}

bool AdapterEmulator::upgradeCompleted() const {
  std::lock_guard lock(mutex_);
  return upgradeCompleted_;
}

std::uint64_t AdapterEmulator::requestCount(std::uint8_t command) const {
  std::lock_guard lock(mutex_);
  // Command 0 asks for the total, which includes unknown commands.
  return command == 0 ? totalRequests_ : requests_[command];
}

std::uint64_t AdapterEmulator::flashGeneration() const {
  std::lock_guard lock(mutex_);
  // Two equal values mean the flash has not changed in between. The reverse does not hold: a write
  // to the protected area counts as well.
  return generation_;
}

}  // namespace korvex::sim
