#include <string>

#include "toolkit/attributes.h"
#include "toolkit/painter.h"

namespace tk {

std::optional<ImageSpec> parseImageSpec(std::string_view text, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<ImageSpec> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  ImageSpec desc;
  std::size_t i = 0;
  auto skipBlanks = [&]() {
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
  };
  skipBlanks();
  if (text.find('=') == std::string_view::npos) {
    std::string_view name = text.substr(i);
    while (!name.empty() && static_cast<unsigned char>(name.back()) <= ' ') name.remove_suffix(1);
    if (name.empty()) return fail("empty image name");
    desc.file = std::string(name);
    return desc;
  }
  while (true) {
    skipBlanks();
    if (i >= text.size()) break;
    std::size_t eq = text.find('=', i);
    if (eq == std::string_view::npos) return fail("expected key='value' in image description");
    std::string_view key = text.substr(i, eq - i);
    while (!key.empty() && static_cast<unsigned char>(key.back()) <= ' ') key.remove_suffix(1);
    i = eq + 1;
    skipBlanks();
    if (i >= text.size() || (text[i] != '\'' && text[i] != '"'))
      return fail("value of '" + std::string(key) + "' must be quoted");
    char quote = text[i++];
    std::size_t end = text.find(quote, i);
    if (end == std::string_view::npos) return fail("unterminated value of '" + std::string(key) + "'");
    std::string_view value = text.substr(i, end - i);
    i = end + 1;
    auto rect = [&](std::optional<TRect>& out) -> bool {
      auto r = parseRect(value);
      if (!r) return false;
      out = *r;
      return true;
    };
    if (key == "file" || key == "res") {
      desc.file = std::string(value);
    } else if (key == "source") {
      if (!rect(desc.source)) return fail("malformed source='" + std::string(value) + "'");
    } else if (key == "corner") {
      auto r = parseRect(value);
      if (!r || r->left < 0 || r->top < 0 || r->right < 0 || r->bottom < 0)
        return fail("malformed corner='" + std::string(value) + "'");
      desc.corner = *r;
    } else if (key == "dest") {
      if (!rect(desc.dest)) return fail("malformed dest='" + std::string(value) + "'");
    } else if (key == "fade") {
      auto f = parseInt(value);
      if (!f || *f < 0 || *f > 255) return fail("malformed fade='" + std::string(value) + "'");
      desc.fade = *f;
    } else if (key == "hole" || key == "xtiled" || key == "ytiled") {
      auto b = parseBool(value);
      if (!b) return fail("malformed " + std::string(key) + "='" + std::string(value) + "'");
      (key == "hole" ? desc.hole : key == "xtiled" ? desc.xtiled : desc.ytiled) = *b;
    } else {
      return fail("unknown image key '" + std::string(key) + "'");
    }
  }
  if (desc.file.empty()) return fail("image description names no file");
  if (desc.source && (desc.source->width() <= 0 || desc.source->height() <= 0))
    return fail("empty source rectangle");
  return desc;
}

}  // namespace tk
