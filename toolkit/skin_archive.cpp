/*
 * Serves the skin's files by name from a zip archive in memory or from a folder on disk.
 * Registering either one replaces the skin before it, builds two lookup tables, by full path and
 * by bare name, and drops the pictures decoded so far. Reads then turn the requested name into the
 * same normalised form and follow the table to an archive index or a file path. All of this shares
 * one Skin object, and each function that touches it holds its mutex.
 */
#include "toolkit/skin_archive.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "toolkit/detail/resources.h"
#include "toolkit/detail/zip_index.h"

namespace tk {

namespace {

// Members larger than this are taken for a damaged archive.
constexpr std::uint64_t kMaxMemberSize = 64u * 1024u * 1024u;

std::string lower(std::string_view s) {
  std::string r(s);
  // tolower is undefined for negative values, so each byte passes through unsigned char first.
  std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return r;
}

// "..\xml\Main_dlg.xml", "./xml/Main_dlg.xml" and "xml/Main_dlg.xml" name the
// same member.
std::string normalise(std::string_view name) {
  std::string s = lower(name);
  std::replace(s.begin(), s.end(), '\\', '/');
  // Prefixes can be stacked, so stripping repeats until none is left: "..\..\xml\A.xml" ends as
  // "xml/a.xml". A ".." further inside the path is left alone.
  while (true) {
    if (s.rfind("../", 0) == 0)
      s.erase(0, 3);
    else if (s.rfind("./", 0) == 0)
      s.erase(0, 2);
    else if (s.rfind("/", 0) == 0)
      s.erase(0, 1);
    else
      break;
  }
  return s;
}

std::string baseName(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// At most one of `archive` and `folder` is set, and that decides how the table values are read: as
// a decimal member index or as a file path.
struct Skin {
  std::mutex mutex;
  std::optional<detail::ZipIndex> archive;
  std::string folder;
  // normalised full path -> member (index or file path); bare name -> same.
  std::map<std::string, std::string> byPath;
  std::map<std::string, std::string> byBase;
  std::vector<std::string> members;

  void clear() {
    archive.reset();
    folder.clear();
    byPath.clear();
    byBase.clear();
    members.clear();
  }
  void index(const std::string& member, const std::string& key) {
    // emplace keeps an existing entry, so when two members share a name the first one indexed
    // wins. The member list keeps the original spelling.
    std::string n = normalise(member);
    byPath.emplace(n, key);
    byBase.emplace(baseName(n), key);
    members.push_back(member);
  }
};

Skin& skin() {
  static Skin s;
  return s;
}

}  // namespace

bool registerSkinArchive(const void* data, std::size_t size) {
  if (data == nullptr || size == 0) return false;
  // The archive is opened before anything is cleared, so a damaged one leaves the current skin in
  // place.
  auto archive = detail::ZipIndex::open(static_cast<const std::uint8_t*>(data), size);
  if (!archive) return false;
  Skin& s = skin();
  std::lock_guard lock(s.mutex);
  s.clear();
  s.archive = std::move(archive);
  const auto& members = s.archive->members();
  for (std::size_t i = 0; i < members.size(); ++i) {
    const std::string& member = members[i].name;
    if (member.empty() || member.back() == '/') continue;
    // The key is the position in the archive's full list, counting the skipped folder entries,
    // because readSkinFile indexes that same list.
    s.index(member, std::to_string(i));
  }
  // The cache also remembers pictures that were not found, so without this a new skin's picture
  // could still count as missing.
  detail::clearImageCache();
  return true;
}

bool registerSkinFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  // The error code versions of these calls report trouble here instead of throwing; an error while
  // walking ends the loop.
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return false;
  Skin& s = skin();
  std::lock_guard lock(s.mutex);
  s.clear();
  s.folder = folder;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    // The relative path with forward slashes serves for lookup, the iterator's own path for
    // opening the file.
    std::string rel = fs::relative(it->path(), folder, ec).generic_string();
    s.index(rel, it->path().string());
  }
  detail::clearImageCache();
  return true;
}

void unregisterSkin() {
  Skin& s = skin();
  std::lock_guard lock(s.mutex);
  s.clear();
  detail::clearImageCache();
}

bool hasSkin() {
  Skin& s = skin();
  std::lock_guard lock(s.mutex);
  return s.archive.has_value() || !s.folder.empty();
}

std::vector<std::string> skinMembers() {
  Skin& s = skin();
  std::lock_guard lock(s.mutex);
  return s.members;
}

std::optional<std::vector<std::uint8_t>> readSkinFile(std::string_view name) {
  Skin& s = skin();
  std::lock_guard lock(s.mutex);
  if (!s.archive && s.folder.empty()) return std::nullopt;
  std::string n = normalise(name);
  std::string key;
  // The full path goes first; the bare name is the fallback. A request for "old/field.png" finds
  // "img/field.png" when no member has the requested path.
  if (auto p = s.byPath.find(n); p != s.byPath.end())
    key = p->second;
  else if (auto b = s.byBase.find(baseName(n)); b != s.byBase.end())
    key = b->second;
  else
    return std::nullopt;
  if (s.archive) {
    const detail::ZipIndex::Member& member = s.archive->members()[std::stoull(key)];
    // An empty member counts as missing, as an empty file does in the folder case below.
    if (member.size == 0) return std::nullopt;
    return s.archive->extract(member, kMaxMemberSize);
  }
  std::ifstream in(key, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (out.empty() || out.size() > kMaxMemberSize) return std::nullopt;
  return out;
}

std::optional<std::string> readSkinText(std::string_view name) {
  auto bytes = readSkinFile(name);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace tk
