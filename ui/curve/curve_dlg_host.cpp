// Test-only host of the curve editor: opens the dialog on the 842-byte
// configuration record of IN and, once it closes, writes the record as it
// then stands to OUT. The end-to-end test drives it with real X input.
//
//   curve_dlg_host IN OUT
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "files/file_io.h"
#include "model/game_config.h"
#include "skin/skin_data.h"
#include "toolkit/application.h"
#include "toolkit/skin_archive.h"
#include "ui/curve/chart_ui.h"
#include "ui/curve/curve_dlg.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: curve_dlg_host IN OUT\n");
    return 2;
  }
  namespace files = korvex::files;
  korvex::model::GameConfig config{};
  auto* bytes = reinterpret_cast<std::uint8_t*>(&config);
  const files::IoResult read = files::readFileExact(argv[1], bytes, sizeof config);
  if (!read.ok()) {
    std::fprintf(stderr, "curve_dlg_host: %s is not a %zu-byte record (%d,%d)\n", argv[1], sizeof config, read.code,
                 read.systemError);
    return 2;
  }

  tk::Application application(argc, argv);
  korvex::ui::registerChartClass();
  const auto archive = korvex::skin::archive();
  if (!tk::registerSkinArchive(archive.data(), archive.size())) {
    std::fprintf(stderr, "curve_dlg_host: the skin archive cannot be read\n");
    return 1;
  }
  const int result = korvex::ui::showCurveDlg(nullptr, config);
  std::printf("result %d\n", result);

  const files::IoResult written = files::writeFileAtomic(argv[2], std::span<const std::uint8_t>(bytes, sizeof config));
  if (!written.ok()) {
    std::fprintf(stderr, "curve_dlg_host: %s cannot be written (%d,%d)\n", argv[2], written.code,
                 written.systemError);
    return 1;
  }
  return result == 1 ? 0 : 1;
}
