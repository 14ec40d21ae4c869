#pragma once
// Building blocks for the per-class attribute tables.

#include <cstdio>
#include <string>
#include <string_view>

#include "toolkit/attributes.h"
#include "toolkit/painter.h"

namespace tk::detail {

inline std::string colorText(ARGB c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%08X", c);
  return buf;
}
inline std::string rectText(const TRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}
inline std::string sizeText(TSize s) { return std::to_string(s.cx) + "," + std::to_string(s.cy); }

template <class C, class F>
auto intAttr(F apply) {
  return [apply](C& c, std::string_view v) -> AttrResult {
    auto n = parseInt(v);
    if (!n) return AttrResult::bad("expected an integer");
    apply(c, *n);
    return AttrResult::ok();
  };
}
template <class C, class F>
auto nonNegativeAttr(F apply) {
  return [apply](C& c, std::string_view v) -> AttrResult {
    auto n = parseInt(v);
    if (!n || *n < 0) return AttrResult::bad("expected a non-negative integer");
    apply(c, *n);
    return AttrResult::ok();
  };
}
template <class C, class F>
auto boolAttr(F apply) {
  return [apply](C& c, std::string_view v) -> AttrResult {
    auto b = parseBool(v);
    if (!b) return AttrResult::bad("expected true or false");
    apply(c, *b);
    return AttrResult::ok();
  };
}
template <class C, class F>
auto colorAttr(F apply) {
  return [apply](C& c, std::string_view v) -> AttrResult {
    auto col = parseColor(v);
    if (!col) return AttrResult::bad("expected a colour such as #FF1C1C1C");
    apply(c, *col);
    return AttrResult::ok();
  };
}
template <class C, class F>
auto rectAttr(F apply) {
  return [apply](C& c, std::string_view v) -> AttrResult {
    auto r = parseRect(v);
    if (!r) return AttrResult::bad("expected four integers l,t,r,b");
    apply(c, *r);
    return AttrResult::ok();
  };
}
template <class C, class F>
auto sizeAttr(F apply) {
  return [apply](C& c, std::string_view v) -> AttrResult {
    auto s = parseSize(v);
    if (!s || s->cx < 0 || s->cy < 0) return AttrResult::bad("expected two non-negative integers w,h");
    apply(c, *s);
    return AttrResult::ok();
  };
}
template <class C, class F>
auto textAttr(F apply) {
  return [apply](C& c, std::string_view v) -> AttrResult {
    apply(c, std::string(v));
    return AttrResult::ok();
  };
}
// An image description; checked when the layout is read so a malformed one
// is reported with its element.
template <class C, class F>
auto imageAttr(F apply) {
  return [apply](C& c, std::string_view v) -> AttrResult {
    std::string why;
    if (!v.empty() && !parseImageSpec(v, &why)) return AttrResult::bad(why);
    apply(c, std::string(v));
    return AttrResult::ok();
  };
}

// setAttribute/getAttribute bodies: the class's table, then the base.
template <class C, class Base>
AttrResult setFromTable(C& self, const AttributeTable<C>& table, std::string_view name, std::string_view value) {
  if (auto* e = table.find(name)) return e->set(self, value);
  return self.Base::setAttribute(name, value);
}
template <class C, class Base>
std::optional<std::string> getFromTable(const C& self, const AttributeTable<C>& table, std::string_view name) {
  if (auto* e = table.find(name)) {
    if (e->get) return e->get(self);
    return std::nullopt;
  }
  return self.Base::getAttribute(name);
}

}  // namespace tk::detail
