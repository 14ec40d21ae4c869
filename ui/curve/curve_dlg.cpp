#include "ui/curve/curve_dlg.h"

#include <cstdio>
#include <span>
#include <vector>

#include "files/exchange.h"
#include "files/file_formats.h"
#include "toolkit/input.h"
#include "ui/curve/chart_ui.h"
#include "ui/common/file_dialogs.h"
#include "ui/common/clipboard.h"

namespace korvex::ui {

namespace {

constexpr std::uint32_t kVkF12 = 0x7B;
constexpr std::uint32_t kVkLeftShift = 0xA0;
constexpr std::uint32_t kVkLeftControl = 0xA2;

constexpr int kSpan = 200;
constexpr int kStep = 10;
constexpr std::size_t kPoints = model::kCurvePoints;

// The chart points of stored curve bytes, which are the points' y values.
std::vector<tk::TPoint> pointsOfY(const files::CurveBytes& y) {
  std::vector<tk::TPoint> points;
  points.reserve(kPoints);
  for (std::size_t i = 0; i < kPoints; ++i) points.push_back(tk::TPoint{kStep * static_cast<int>(i), y[i]});
  return points;
}

// The low byte of each point's y, as the curve file holds them.
files::CurveBytes yBytesOf(const CChartUI* chart) {
  files::CurveBytes bytes{};
  if (chart == nullptr) return bytes;
  std::vector<tk::TPoint> points;
  chart->getPoints(points);
  for (std::size_t i = 0; i < kPoints && i < points.size(); ++i) bytes[i] = static_cast<std::uint8_t>(points[i].y);
  return bytes;
}

// Values from a chart's points; a chart with fewer points than the curve
// leaves the remaining values as they were.
void storeCurve(const CChartUI* chart, std::uint8_t (&curve)[kPoints]) {
  if (chart == nullptr) return;
  std::vector<tk::TPoint> points;
  chart->getPoints(points);
  for (std::size_t i = 0; i < kPoints && i < points.size(); ++i)
    curve[i] = static_cast<std::uint8_t>((kSpan - points[i].y) & 0xFF);
}

void appendCurve(std::string& text, const std::uint8_t (&curve)[kPoints], const char* last) {
  char hex[16];
  for (std::size_t i = 0; i + 1 < kPoints; ++i) {
    std::snprintf(hex, sizeof hex, "0x%02x,", curve[i]);
    text += hex;
  }
  std::snprintf(hex, sizeof hex, last, curve[kPoints - 1]);
  text += hex;
}

}  // namespace

std::string curveClipboardText(const model::GameConfig& config) {
  std::string text = "{";
  appendCurve(text, config.hipCurve, "0x%02x},\r\n{");
  appendCurve(text, config.adsCurve, "0x%02x}");
  return text;
}

CCurveDlg::CCurveDlg(model::GameConfig& config) : config_(config), copy_(config) {}

void CCurveDlg::initWindow() {
  hip_ = bindControl<CChartUI>("chartHip");
  ads_ = bindControl<CChartUI>("chartADS");
  if (hip_ != nullptr) hip_->setCurveValues(std::span<const std::uint8_t, kPoints>(config_.hipCurve));
  if (ads_ != nullptr) ads_->setCurveValues(std::span<const std::uint8_t, kPoints>(config_.adsCurve));
}

void CCurveDlg::writeCurves() {
  storeCurve(hip_, config_.hipCurve);
  storeCurve(ads_, config_.adsCurve);
}

void CCurveDlg::exportCurves() {
  const files::ExportPlan plan = files::planCurveExport(copy_, yBytesOf(hip_), yBytesOf(ads_));
  // A failed write is reported like every other export's; a cancel and a
  // success say nothing.
  runExport(*this, plan);
}

void CCurveDlg::dropFiles(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    if (hasExchangeExtension(path, files::FileKind::Curve)) importCurves(path);
  }
}

void CCurveDlg::importCurves(const std::optional<std::string>& path) {
  const files::ImportOutcome out = runCurveImport(*this, path);
  if (out.kind != files::ImportOutcome::Kind::Accepted) return;
  if (hip_ != nullptr) hip_->setPoints(pointsOfY(out.hipY));
  if (ads_ != nullptr) ads_->setPoints(pointsOfY(out.adsY));
}

void CCurveDlg::notify(tk::TNotifyUI& msg) {
  if (msg.type == "click" && msg.sender != nullptr) {
    const std::string& name = msg.sender->getName();
    if (name == "btnOk") {
      writeCurves();
      close(tk::IDOK);
    } else if (name == "btnHipReset" || name == "btnAdsReset") {
      std::vector<tk::TPoint> straight;
      for (int i = 0; i < static_cast<int>(kPoints); ++i) straight.push_back(tk::TPoint{kStep * i, kSpan - kStep * i});
      if (CChartUI* chart = name == "btnHipReset" ? hip_ : ads_) chart->setPoints(std::move(straight));
    } else if (name == "btnImport") {
      importCurves();
    } else if (name == "btnExport") {
      exportCurves();
    }
  }
  tk::WindowImplBase::notify(msg);
}

std::intptr_t CCurveDlg::messageHandler(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam,
                                        bool& handled) {
  handled = false;
  // The key event's own modifiers say Ctrl and Shift are held; the held-key
  // record says which sides.
  const auto modifiers = static_cast<unsigned>(lParam);
  const bool ctrlShift = (modifiers & tk::MK_CONTROL) != 0 && (modifiers & tk::MK_SHIFT) != 0;
  if (uMsg == tk::WM_KEYDOWN && wParam == kVkF12 && ctrlShift && tk::isKeyDown(kVkLeftControl) &&
      tk::isKeyDown(kVkLeftShift)) {
    // The stored values, not the charts' current points; the key goes on
    // to its usual handling.
    copyTextToClipboard(curveClipboardText(config_), this);
  } else if (uMsg == tk::WM_SYSCOMMAND && wParam == tk::SC_CLOSE) {
    // A close from the system ends the dialog as its close button does.
    processCloseRequest(tk::IDOK);
    handled = true;
  }
  return 0;
}

int showCurveDlg(tk::WindowImplBase* owner, model::GameConfig& config, const std::optional<std::string>& importPath) {
  CCurveDlg dlg(config);
  if (!dlg.create(owner, kCurveClassName)) {
    std::fprintf(stderr, "curve editor: the layout %s could not be built\n", kCurveLayout);
    return 0;
  }
  if (importPath) dlg.importCurves(importPath);
  return dlg.showModal();
}

}  // namespace korvex::ui
