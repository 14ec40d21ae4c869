#pragma once
// CHelpDlg: the "Help" dialog with the versions of the manager, of the data
// it holds and of the adapter, and the adapter's serial number, which it
// copies to the clipboard (ui/common/clipboard.h) as one text for support
// requests.

#include <array>
#include <cstdint>
#include <string>

#include "device/flash_image.h"
#include "toolkit/window.h"
#include "ui/common/clipboard.h"

namespace tk {
class CLabelUI;
}

namespace korvex::ui {

inline constexpr char kHelpClassName[] = "HelpDlg";
inline constexpr char kHelpLayout[] = "help_dlg.xml";

// What the dialog shows, read when it opens.
struct HelpInfo {
  std::array<std::uint8_t, 3> engineVersion{};    // bytes 1..3 of the configuration block
  std::array<std::uint8_t, 3> macroVersion{};     // bytes 1..3 of the macro block
  std::array<std::uint8_t, 3> firmwareVersion{};  // 0.0.0 unless the adapter's is known
  device::DeviceInfoBlock deviceInfo;             // as last read from the adapter
};

// The seven label texts, in layout order: manager, game engine, macro,
// hardware, firmware, boot loader, serial number. The colons are the
// full-width colon U+FF1A.
std::array<std::string, 7> helpLabelTexts(const HelpInfo& info);

// The support text: a heading, a 28-hyphen rule, the seven label texts, and
// a 34-hyphen rule without a final line end; lines end in "\r\n".
std::string helpClipboardText(const std::array<std::string, 7>& labels);

class CHelpDlg : public tk::WindowImplBase {
 public:
  explicit CHelpDlg(HelpInfo info) : info_(info) {}

  std::string getWindowClassName() const override { return kHelpClassName; }
  std::string getSkinFile() const override { return kHelpLayout; }
  void initWindow() override;
  void notify(tk::TNotifyUI& msg) override;

 private:
  HelpInfo info_;
  std::array<tk::CLabelUI*, 7> labels_{};
};

}  // namespace korvex::ui
