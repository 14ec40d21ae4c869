#pragma once
// The news message record: a header with the digest and three text lengths,
// then title, link address, link label and a NUL-terminated message text.
// The same bytes form the news file "messagefile.kxn".

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "files/md5.h"
#include "korvex_version.h"

namespace korvex::files {

inline constexpr std::size_t kNewsBufferSize = 64000;
inline constexpr std::size_t kNewsMaxRecordSize = kNewsBufferSize - 1;
inline constexpr const char* kNewsFileName = "messagefile.kxn";

// Field offsets of the record header.
inline constexpr std::size_t kNewsUnreadOffset = 0;
inline constexpr std::size_t kNewsScopeOffset = 1;
inline constexpr std::size_t kNewsVersionOffset = 2;
inline constexpr std::size_t kNewsDigestOffset = 5;
inline constexpr std::size_t kNewsStampOffset = 21;
inline constexpr std::size_t kNewsTitleLengthOffset = 27;
inline constexpr std::size_t kNewsLinkLengthOffset = 29;
inline constexpr std::size_t kNewsLabelLengthOffset = 31;
inline constexpr std::size_t kNewsReservedOffset = 33;
inline constexpr std::size_t kNewsHeaderSize = 35;

static_assert(kNewsScopeOffset == kNewsUnreadOffset + 1);
static_assert(kNewsVersionOffset == kNewsScopeOffset + 1);
static_assert(kNewsDigestOffset == kNewsVersionOffset + 3);
static_assert(kNewsStampOffset == kNewsDigestOffset + 16);
static_assert(kNewsTitleLengthOffset == kNewsStampOffset + 6);
static_assert(kNewsLinkLengthOffset == kNewsTitleLengthOffset + 2);
static_assert(kNewsLabelLengthOffset == kNewsLinkLengthOffset + 2);
static_assert(kNewsReservedOffset == kNewsLabelLengthOffset + 2);
static_assert(kNewsHeaderSize == kNewsReservedOffset + 2);

// The manager's own version; news for exactly this version (scope 0) is old.
inline constexpr std::array<std::uint8_t, 3> kNewsManagerVersion{static_cast<std::uint8_t>(kVersionMajor),
                                                                static_cast<std::uint8_t>(kVersionMinor),
                                                                static_cast<std::uint8_t>(kVersionPatch)};

// A record taken apart. Texts are the record's bytes, unconverted.
struct NewsMessage {
  bool unread = false;
  std::uint8_t scope = 0;
  std::array<std::uint8_t, 3> version{};
  Digest digest{};
  std::array<std::uint8_t, 6> stamp{};
  std::array<std::uint8_t, 2> reserved{};
  std::string title;
  std::string link;
  std::string label;
  std::string text;       // without its NUL
  std::size_t textOffset = 0;  // where the message text starts in the record
  std::size_t trailing = 0;    // bytes after the text's NUL
};

enum class NewsDamage {
  None,
  TooShort,          // shorter than the header plus the text's NUL
  LengthsPastEnd,    // the three texts run past the record
  TextUnterminated,  // no NUL after the message text inside the record
};

// Human-readable reason for a damage kind.
const char* newsDamageText(NewsDamage d);

// Takes a record apart without ever reading past its end; a damaged record
// gives nullopt and, when `damage` is given, the reason.
std::optional<NewsMessage> parseNews(std::span<const std::uint8_t> record, NewsDamage* damage = nullptr);

// The digest of a record computed with `unread` 0 and the digest bytes zero.
// The record must be at least kNewsStampOffset bytes.
Digest newsDigest(std::span<const std::uint8_t> record);
bool newsDigestMatches(std::span<const std::uint8_t> record);

// Clears `unread` and stores the recomputed digest.
void markNewsRead(std::span<std::uint8_t> record);

// Writes the record to `fileName` inside `folder`; 0 on success, -1 otherwise.
int writeNewsFile(std::span<const std::uint8_t> record, const std::string& folder,
                  const std::string& fileName = kNewsFileName);

// Whether the news dialog may hand `link` to the desktop's URL opener: only
// http and https addresses without blanks or control characters, so a
// delivered record cannot make the button run a program or open local files.
bool isOpenableNewsLink(std::string_view link);

// Builds a record from its parts, with a correct digest.
std::string buildNewsRecord(bool unread, std::uint8_t scope, std::array<std::uint8_t, 3> version,
                            std::array<std::uint8_t, 6> stamp, const std::string& title,
                            const std::string& link, const std::string& label, const std::string& text);

// The program-wide news buffer with the main window's intake rules and the
// news dialog's marking as read.
class NewsBuffer {
 public:
  enum class Intake {
    Accepted,          // held now and written to the news file
    DroppedDigest,     // digest does not match
    DroppedDamaged,    // lengths or terminator broken
    DroppedNotNewer,   // stamp not later than the held record's
    DroppedTooLong,    // more than 63999 bytes
    DroppedOwnVersion, // scope 0 and the manager's own version
  };
  struct IntakeResult {
    Intake kind = Intake::DroppedDigest;
    // The message button is to be shown and marked "New Message": set for an
    // accepted record and when a not-newer record meets an unread held one.
    bool markButton = false;
    int writeResult = -1;  // writeNewsFile's result when accepted
  };

  // `folder` is where "messagefile.kxn" is written.
  explicit NewsBuffer(std::string folder) : folder_(std::move(folder)) {}

  IntakeResult intake(std::span<const std::uint8_t> record);

  // What the news dialog shows. The first call for an unread record marks it
  // read and rewrites the news file (its result is not reported). An empty
  // buffer shows an empty message.
  NewsMessage open();

  bool empty() const { return length_ == 0; }
  bool unread() const { return length_ > 0 && buffer_[kNewsUnreadOffset] != 0; }
  std::span<const std::uint8_t> record() const { return {buffer_.data(), length_}; }

 private:
  std::string folder_;
  std::array<std::uint8_t, kNewsBufferSize> buffer_{};
  std::size_t length_ = 0;
};

}  // namespace korvex::files
