#include "ui/home/help_dlg.h"

#include <cstdio>

#include "files/file_formats.h"
#include "toolkit/controls.h"
#include "toolkit/services.h"

namespace korvex::ui {

namespace {

// The label names in layout order, which is also the order of the copy.
constexpr std::array<const char*, 7> kLabelNames = {
    "lblManagerVer", "lblGameEngineVer", "lblMacroVer", "lblHardwareVer",
    "lblFirmwareVer", "lblBootVer", "lblProductSerialNumberVer"};

constexpr std::array<std::uint8_t, 3> kManagerVersion = {files::kManagerVersion.major, files::kManagerVersion.minor,
                                                         files::kManagerVersion.stage};
constexpr char kFullWidthColon[] = "\xEF\xBC\x9A";

std::string versionText(const char* what, std::uint8_t a, std::uint8_t b, std::uint8_t c) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d.%d.%d", a, b, c);
  return std::string(what) + kFullWidthColon + digits;
}

std::string versionText(const char* what, const std::array<std::uint8_t, 3>& v) {
  return versionText(what, v[0], v[1], v[2]);
}

}  // namespace

std::array<std::string, 7> helpLabelTexts(const HelpInfo& info) {
  const auto& dev = info.deviceInfo.bytes;
  const auto hw = device::DeviceInfoBlock::kHardwareVersionOffset;
  const auto boot = device::DeviceInfoBlock::kBootVersionOffset;
  std::string serial = std::string("SN") + kFullWidthColon;
  for (std::size_t i = 0; i < device::DeviceInfoBlock::kSerialSize; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x", dev[device::DeviceInfoBlock::kSerialOffset + i]);
    if (i > 0) serial += '-';
    serial += hex;
  }
  return {versionText("Manager Ver", kManagerVersion),
          versionText("GameEngine Ver", info.engineVersion),
          versionText("Macro Ver", info.macroVersion),
          versionText("Hardware Ver", dev[hw], dev[hw + 1], dev[hw + 2]),
          versionText("Firmware Ver", info.firmwareVersion),
          versionText("BootLoader Ver", dev[boot], dev[boot + 1], dev[boot + 2]),
          serial};
}

std::string helpClipboardText(const std::array<std::string, 7>& labels) {
  std::string text = "Korvex Help Information\r\n";
  text += std::string(28, '-') + "\r\n";
  for (const std::string& line : labels) text += line + "\r\n";
  text += std::string(34, '-');
  return text;
}

void CHelpDlg::initWindow() {
  for (std::size_t i = 0; i < kLabelNames.size(); ++i) labels_[i] = bindControl<tk::CLabelUI>(kLabelNames[i]);
  const std::array<std::string, 7> texts = helpLabelTexts(info_);
  // Filled in the order firmware, boot loader, hardware, game engine,
  // macro, manager, serial number.
  for (std::size_t i : {4u, 5u, 3u, 1u, 2u, 0u, 6u}) {
    if (labels_[i] != nullptr) labels_[i]->setText(texts[i]);
  }
}

void CHelpDlg::notify(tk::TNotifyUI& msg) {
  if (msg.type == "click" && msg.sender != nullptr && msg.sender->getName() == "btnCopyToClipboard") {
    std::array<std::string, 7> current;
    for (std::size_t i = 0; i < labels_.size(); ++i) {
      current[i] = labels_[i] != nullptr ? labels_[i]->getText() : std::string();
    }
    copyTextToClipboard(helpClipboardText(current), this);
    close(tk::IDOK);
  }
  tk::WindowImplBase::notify(msg);
}

}  // namespace korvex::ui
