#pragma once
// CMyProgressUI: the progress bar of the progress dialog (layout class
// "MyProgress"). It paints its filled part itself, inside margins, in a
// colour of its own; with no colour set it paints as the stock bar does.

#include <cstdint>
#include <string_view>

#include "ui/frame/progress_geometry.h"
#include "toolkit/controls.h"

namespace korvex::ui {

class CMyProgressUI : public tk::CProgressUI {
 public:
  std::string_view getClass() const override { return "MyProgressUI"; }
  void* getInterface(std::string_view name) override;
  // "progresscolor" and "bkcolor1" set the fill colour, "margins" the four
  // margins (names compared exactly); the rest goes to the stock bar.
  tk::AttrResult setAttribute(std::string_view name, std::string_view value) override;
  void paintStatusImage(tk::Painter& painter) override;

  const BarMargins& margins() const { return margins_; }
  std::uint32_t fillColour() const { return fillColour_; }

 private:
  BarMargins margins_;
  std::uint32_t fillColour_ = 0;
};

// The layout class "MyProgress" (compared without regard to case) gives a
// new bar; any other class name gives nothing.
tk::CControlUI* createMyProgress(std::string_view className);

}  // namespace korvex::ui
