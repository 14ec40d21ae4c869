#pragma once
// The layout language's value parsers and the per-class attribute tables.
// Every control class registers its attributes in one table (name, setter,
// getter); setAttribute looks the name up in the class's table and falls
// back to its base class, so an unknown name is reported with the file and
// element that used it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/types.h"

namespace tk {

// Outcome of setting one attribute.
struct AttrResult {
  enum Kind { Ok, Unknown, BadValue } kind = Ok;
  std::string message;  // for BadValue: what was wrong with the value
  static AttrResult ok() { return {}; }
  static AttrResult unknown() { return {Unknown, {}}; }
  static AttrResult bad(std::string why) { return {BadValue, std::move(why)}; }
  explicit operator bool() const { return kind == Ok; }
};

// Value parsers. Each accepts surrounding blanks and rejects trailing junk.
std::optional<int> parseInt(std::string_view v);
std::optional<bool> parseBool(std::string_view v);           // "true" / "false"
std::optional<ARGB> parseColor(std::string_view v);          // "#AARRGGBB", "0xAARRGGBB", "AARRGGBB", "#RRGGBB"
std::optional<TRect> parseRect(std::string_view v);          // "l,t,r,b"
std::optional<TSize> parseSize(std::string_view v);          // "w,h"
// "left", "center", "right" (horizontal) and "top", "vcenter", "bottom"
// may be combined with blanks or commas; returns the DT_* bits it names.
std::optional<unsigned> parseAlign(std::string_view v);

template <class Control>
class AttributeTable {
 public:
  using Setter = std::function<AttrResult(Control&, std::string_view)>;
  using Getter = std::function<std::string(const Control&)>;
  struct Entry {
    std::string name;
    Setter set;
    Getter get;
  };

  AttributeTable(std::initializer_list<Entry> entries) : entries_(entries) {}

  const Entry* find(std::string_view name) const {
    for (const auto& e : entries_)
      if (e.name == name) return &e;
    return nullptr;
  }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

}  // namespace tk
