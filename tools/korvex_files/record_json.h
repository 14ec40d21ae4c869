#pragma once
// JSON views of the manager's files, field by field, and the way back. Every
// byte of a file lands in some field (carried and reserved bytes included),
// so showing a valid file and packing the result gives the same bytes.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvex::files::json {

using Json = nlohmann::ordered_json;

enum class ImageKind { Config, Macro, Curve, News, Backup };

// Kind from the file name's extension (.kxc .kxm .kxl .kxn .kxb); false when unknown.
bool kindFromPath(const std::string& path, ImageKind& kind);
// Kind from its name as "kind" carries it ("kxc", ...); false when unknown.
bool kindFromName(const std::string& name, ImageKind& kind);
const char* kindName(ImageKind kind);

// Bad JSON for a file: the message names the field ("config.keyMap[2][7]: ...").
class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "ok", or why the file would be refused: size, digest, format version, a
// record as the manager's import judges it, for news the record's
// structure, for a backup the check of its blocks. A backup the manager
// takes but whose load would mend fields or find the library's rules broken
// gives "ok, but " and those lines, "; " between them.
std::string verifyImage(ImageKind kind, std::span<const std::uint8_t> image);

// The file's header and every field. Throws JsonError when the bytes cannot
// be taken apart (wrong size, damaged news record).
Json showImage(ImageKind kind, std::span<const std::uint8_t> image);

// The deepest nesting a document of any kind needs (a macro step's buttons
// sit four levels down) with room to spare; deeper input is refused while
// it is read, before it can take memory.
inline constexpr int kMaxJsonDepth = 8;
// The largest document packImage can need: a news record of the whole news
// buffer with every byte written out as a number.
inline constexpr std::size_t kMaxJsonSize = 1u << 20;

// Parses a document. Throws JsonError for text that is not JSON and for
// nesting deeper than kMaxJsonDepth.
Json parseJson(std::span<const std::uint8_t> text);

// A file from its JSON, with a freshly computed digest. The kind comes from
// the JSON's "kind". Throws JsonError for an unknown or missing field, a
// value of the wrong type or out of range, and a format version newer than
// this manager reads (no manager could read the file). A "digest" that is
// not the packed file's (the JSON was edited, as packing a changed file is
// the point) adds a line to `warnings`, naming the field. Backups are not
// packed: their JSON is a view of the records in use, not of every byte.
std::vector<std::uint8_t> packImage(const Json& doc, ImageKind& kind, std::vector<std::string>* warnings = nullptr);

// Indented JSON text with arrays of plain values kept on one line, so a key
// map group or a curve reads as one row.
std::string prettyJson(const Json& doc);

}  // namespace korvex::files::json
