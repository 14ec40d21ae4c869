#include "ui/common/plain_sentences.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace korvex::ui {

namespace {

struct CodeSentence {
  int code;
  const char* sentence;
};

constexpr const char* kUnplugged = "The adapter was unplugged or restarted. Plug it in again and retry.";
constexpr const char* kNoPermission =
    "The adapter is there, but this user may not open it. Install the udev rule (see the README), then re-plug "
    "the adapter.";
constexpr const char* kInUse = "Another program is using the adapter. Close it (or wait until it is done) and retry.";

constexpr std::array<CodeSentence, 16> kLinkSentences{{
    {-1, "The adapter did not confirm erasing its memory. Retry; if it happens again, re-plug the adapter."},
    {-2, "The adapter gave an unexpected answer. Re-plug the adapter and retry."},
    {-3, "The adapter's answer was cut short. Re-plug the adapter and retry."},
    {-4, "The adapter answered in a form this program does not know. Re-plug the adapter and retry."},
    {258, "The adapter stopped answering. Check the USB cable, re-plug the adapter and retry."},
    {ENOENT, kUnplugged},
    {ENODEV, kUnplugged},
    {ENXIO, kUnplugged},
    {ECONNREFUSED, "The virtual adapter is no longer running. Start it again and retry."},
    {ECONNRESET, kUnplugged},
    {EPIPE, kUnplugged},
    {EACCES, kNoPermission},
    {EPERM, kNoPermission},
    {EBUSY, kInUse},
    {EWOULDBLOCK, kInUse},
    {EIO, "The USB link to the adapter failed. Try another USB port or cable."},
}};

// The last number inside the last pair of brackets: "Read(1,258)" -> 258.
std::optional<int> lastBracketNumber(std::string_view text) {
  const std::size_t close = text.rfind(')');
  if (close == std::string_view::npos) return std::nullopt;
  const std::size_t open = text.rfind('(', close);
  if (open == std::string_view::npos) return std::nullopt;
  std::string_view inside = text.substr(open + 1, close - open - 1);
  const std::size_t comma = inside.rfind(',');
  if (comma != std::string_view::npos) inside = inside.substr(comma + 1);
  if (inside.empty()) return std::nullopt;
  const std::string number(inside);
  char* end = nullptr;
  const long value = std::strtol(number.c_str(), &end, 10);
  if (end == number.c_str() || *end != '\0') return std::nullopt;
  return static_cast<int>(value);
}

std::string fileSentence(bool exporting, int code, int systemError) {
  switch (systemError) {
    case ENOENT: return exporting ? "The folder does not exist any more." : "The file does not exist any more.";
    case EACCES:
    case EPERM:
      return exporting ? "You may not write into this folder. Choose another one." : "You may not read this file.";
    case ENOSPC: return "The disk is full.";
    case EROFS: return "This disk cannot be written to. Choose another folder.";
    case ENAMETOOLONG: return "The file name is too long. Choose a shorter one.";
    case EISDIR: return "That is a folder, not a file.";
    default: break;
  }
  if (!exporting && code == -2) return "The file is not of the size this kind of file has: it is not one, or it is damaged.";
  if (!exporting && code == -3) return "The file could not be read to its end.";
  if (systemError != 0) return std::string("The system said: ") + std::strerror(systemError) + ".";
  return exporting ? "The file could not be written." : "The file could not be read.";
}

}  // namespace

std::span<const int> linkFailureCodes() {
  static const auto codes = [] {
    std::array<int, kLinkSentences.size()> c{};
    for (std::size_t i = 0; i < kLinkSentences.size(); ++i) c[i] = kLinkSentences[i].code;
    return c;
  }();
  return codes;
}

std::string linkCodeSentence(int code) {
  for (const CodeSentence& entry : kLinkSentences) {
    if (entry.code == code) return entry.sentence;
  }
  if (code > 0) return std::string("The system reported: ") + std::strerror(code) + ". Re-plug the adapter and retry.";
  return "The adapter link failed. Re-plug the adapter and retry.";
}

std::string linkFailureSentence(std::string_view failureText) {
  const std::optional<int> code = lastBracketNumber(failureText);
  return code ? linkCodeSentence(*code) : std::string();
}

std::string fileFailureSentence(std::string_view message) {
  constexpr std::string_view kMark = "[Error Code:";
  const std::size_t at = message.find(kMark);
  if (at == std::string_view::npos) return {};
  const std::string codes(message.substr(at + kMark.size()));
  char* end = nullptr;
  const long code = std::strtol(codes.c_str(), &end, 10);
  if (end == codes.c_str() || *end != ',') return {};
  const char* second = end + 1;
  const long systemError = std::strtol(second, &end, 10);
  if (end == second) return {};
  const bool exporting = message.find("export") != std::string_view::npos;
  return fileSentence(exporting, static_cast<int>(code), static_cast<int>(systemError));
}

}  // namespace korvex::ui
