#pragma once
// What the manager holds for the run: the macro and configuration libraries
// (empty at every start, never read back from the adapter), the news buffer,
// and the adapter's firmware version as far as the manager knows it. The
// pages share one instance; it lives as long as the main window's pages.

#include <array>
#include <cstdint>
#include <string>

#include "files/news_record.h"
#include "model/catalogue/catalogue.h"
#include "model/config_library.h"
#include "model/macro_library.h"

namespace korvex::ui {

struct ManagerData {
  // `newsFolder`: where "messagefile.kxn" is written (the program's folder).
  explicit ManagerData(std::string newsFolder, const model::Catalogue& catalogue = model::builtInCatalogue())
      : catalogue(catalogue), library(macros, catalogue), news(std::move(newsFolder)) {}
  ManagerData(const ManagerData&) = delete;
  ManagerData& operator=(const ManagerData&) = delete;

  const model::Catalogue& catalogue;
  model::MacroLibrary macros;
  model::ConfigLibrary library;
  files::NewsBuffer news;
  // Nothing reads a firmware version from the adapter, so it stays 0.0.0
  // unless something that learns it fills it in.
  std::array<std::uint8_t, 3> firmwareVersion{};
};

}  // namespace korvex::ui
