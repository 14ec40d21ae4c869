#pragma once
// CCurveDlg: the modal "Curve Edit" dialog in which the player shapes the
// two mouse response curves of one configuration, the hip-fire curve
// ("chartHip") and the aim-down-sights curve ("chartADS"), by dragging
// their points. Either curve can be reset to the straight line, both can be
// exported to and imported from a .kxl file, and left Ctrl + left Shift +
// F12 copies the stored curves to the clipboard as text.
//
// The caller's record is read when the dialog opens and written only by
// "btnOk": each value becomes (200 - y) mod 256 of its point. "closebtn",
// Escape and a close from the system end the dialog without writing; every
// way out returns 1, and a caller learns of a change by comparing the
// record's bytes.
//
//   ui::showCurveDlg(&owner, config);   // e.g. from "btnCurve"

#include <optional>
#include <string>
#include <string_view>

#include "model/game_config.h"
#include "toolkit/window.h"

namespace korvex::ui {

class CChartUI;

inline constexpr char kCurveClassName[] = "CurveDlg";
inline constexpr char kCurveLayout[] = "curve_edit_dlg.xml";

// The curve text of the hidden copy, from the stored values: "{0x00,...,
// 0xc8},\r\n{0x00,...,0xc8}", the hip curve then the ADS curve, two
// lowercase hex digits each.
std::string curveClipboardText(const model::GameConfig& config);

class CCurveDlg : public tk::WindowImplBase {
 public:
  // Keeps `config` (not owned) and a copy of it, whose name the export
  // proposes.
  explicit CCurveDlg(model::GameConfig& config);

  std::string getWindowClassName() const override { return kCurveClassName; }
  std::string getSkinFile() const override { return kCurveLayout; }
  void initWindow() override;
  void notify(tk::TNotifyUI& msg) override;
  // A dropped .kxl file is imported as "btnImport" would.
  void dropFiles(const std::vector<std::string>& paths) override;
  std::intptr_t messageHandler(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam,
                               bool& handled) override;

  // From the open dialog, or from `path` (a file dropped on the dialog).
  void importCurves(const std::optional<std::string>& path = std::nullopt);

  CChartUI* hipChart() const { return hip_; }
  CChartUI* adsChart() const { return ads_; }

 private:
  void writeCurves();
  void exportCurves();

  model::GameConfig& config_;
  model::GameConfig copy_;
  CChartUI* hip_ = nullptr;
  CChartUI* ads_ = nullptr;
};

// Opens the dialog on `config`, owned by `owner`, and runs it; returns its
// result (1), or 0 when its layout could not be built.
// With `importPath` (a .kxl file dropped on the editor) the dialog opens with
// that file imported, as its Import would.
int showCurveDlg(tk::WindowImplBase* owner, model::GameConfig& config,
                 const std::optional<std::string>& importPath = std::nullopt);

}  // namespace korvex::ui
