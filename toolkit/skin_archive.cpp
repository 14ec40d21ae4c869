#include "toolkit/skin_archive.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "toolkit/detail/resources.h"

namespace tk {

namespace {

// Members larger than this are taken for a damaged archive.
constexpr std::uint64_t kMaxMemberSize = 64u * 1024u * 1024u;

std::string lower(std::string_view s) {
  std::string r(s);
  std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return r;
}

// "..\xml\Main_dlg.xml", "./xml/Main_dlg.xml" and "xml/Main_dlg.xml" name the
// same member.
std::string normalise(std::string_view name) {
  std::string s = lower(name);
  std::replace(s.begin(), s.end(), '\\', '/');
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

struct Skin {
  std::mutex mutex;
  zip_t* archive = nullptr;
  std::string folder;
  // normalised full path -> member (index or file path); bare name -> same.
  std::map<std::string, std::string> byPath;
  std::map<std::string, std::string> byBase;
  std::vector<std::string> members;

  void clear() {
    if (archive) zip_discard(archive);
    archive = nullptr;
    folder.clear();
    byPath.clear();
    byBase.clear();
    members.clear();
  }
  void index(const std::string& member, const std::string& key) {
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
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = zip_source_buffer_create(data, size, 0, &error);
  if (src == nullptr) {
    zip_error_fini(&error);
    return false;
  }
  zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &error);
  zip_error_fini(&error);
  if (za == nullptr) {
    zip_source_free(src);
    return false;
  }
  Skin& s = skin();
  std::lock_guard lock(s.mutex);
  s.clear();
  s.archive = za;
  zip_int64_t n = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    const char* name = zip_get_name(za, static_cast<zip_uint64_t>(i), 0);
    if (name == nullptr) continue;
    std::string member = name;
    if (member.empty() || member.back() == '/') continue;
    s.index(member, std::to_string(i));
  }
  detail::clearImageCache();
  return true;
}

bool registerSkinFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return false;
  Skin& s = skin();
  std::lock_guard lock(s.mutex);
  s.clear();
  s.folder = folder;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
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
  return s.archive != nullptr || !s.folder.empty();
}

std::vector<std::string> skinMembers() {
  Skin& s = skin();
  std::lock_guard lock(s.mutex);
  return s.members;
}

std::optional<std::vector<std::uint8_t>> readSkinFile(std::string_view name) {
  Skin& s = skin();
  std::lock_guard lock(s.mutex);
  if (s.archive == nullptr && s.folder.empty()) return std::nullopt;
  std::string n = normalise(name);
  std::string key;
  if (auto p = s.byPath.find(n); p != s.byPath.end())
    key = p->second;
  else if (auto b = s.byBase.find(baseName(n)); b != s.byBase.end())
    key = b->second;
  else
    return std::nullopt;
  if (s.archive != nullptr) {
    zip_uint64_t index = std::stoull(key);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(s.archive, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return std::nullopt;
    if (st.size == 0 || st.size > kMaxMemberSize) return std::nullopt;
    zip_file_t* f = zip_fopen_index(s.archive, index, 0);
    if (f == nullptr) return std::nullopt;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(st.size));
    std::size_t got = 0;
    while (got < out.size()) {
      zip_int64_t r = zip_fread(f, out.data() + got, out.size() - got);
      if (r <= 0) break;
      got += static_cast<std::size_t>(r);
    }
    zip_fclose(f);
    if (got != out.size()) return std::nullopt;
    return out;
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
