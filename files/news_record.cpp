/*
 * Parses, builds and checks news records, and keeps the newest accepted one in memory and on disk.
 * An incoming record passes the digest check first, then parsing, then the comparison with the
 * held record, the size limit and the version rule; only after all of them does it replace the
 * buffer and get written out. Opening the held record clears its unread flag, reseals it and
 * writes it again. The digest is taken with the flag at zero, so it is the same for a read and an
 * unread record.
 */
#include "files/news_record.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

#include "files/file_io.h"
#include "model/le_field.h"

namespace korvex::files {

namespace {

// Does no bounds check; the caller must have made sure that off + 2 bytes exist.
std::uint16_t readU16(std::span<const std::uint8_t> b, std::size_t off) { return model::readLe16(b.data() + off); }

// The lengths fit: buildNewsRecord refuses texts beyond 16 bits first.
void writeU16(std::string& b, std::size_t off, std::size_t v) {
  model::writeLe16(reinterpret_cast<std::uint8_t*>(b.data() + off), static_cast<std::uint16_t>(v));
}

std::string bytesToString(std::span<const std::uint8_t> b, std::size_t off, std::size_t len) {
  return std::string(reinterpret_cast<const char*>(b.data() + off), len);
}

}  // namespace

const char* newsDamageText(NewsDamage d) {
  switch (d) {
    case NewsDamage::None: return "ok";
    case NewsDamage::TooShort: return "record too short";
    case NewsDamage::LengthsPastEnd: return "text lengths run past the record";
    case NewsDamage::TextUnterminated: return "message text has no terminator";
  }
  // Reached only for a value that is not one of the enumerators.
  return "damaged";
}

std::optional<NewsMessage> parseNews(std::span<const std::uint8_t> record, NewsDamage* damage) {
  auto fail = [&](NewsDamage d) -> std::optional<NewsMessage> {
    if (damage) *damage = d;
    return std::nullopt;
  };
  // The smallest record is 36 bytes, the header and the NUL of an empty text. Past this test every
  // fixed header field can be read.
  if (record.size() < kNewsHeaderSize + 1) return fail(NewsDamage::TooShort);

  NewsMessage m;
  m.unread = record[kNewsUnreadOffset] != 0;
  m.scope = record[kNewsScopeOffset];
  std::copy_n(record.begin() + kNewsVersionOffset, 3, m.version.begin());
  std::copy_n(record.begin() + kNewsDigestOffset, 16, m.digest.begin());
  std::copy_n(record.begin() + kNewsStampOffset, 6, m.stamp.begin());
  std::copy_n(record.begin() + kNewsReservedOffset, 2, m.reserved.begin());

  // Sums in size_t: three 16-bit lengths cannot overflow it.
  std::size_t titleLen = readU16(record, kNewsTitleLengthOffset);
  std::size_t linkLen = readU16(record, kNewsLinkLengthOffset);
  std::size_t labelLen = readU16(record, kNewsLabelLengthOffset);
  std::size_t textOff = kNewsHeaderSize + titleLen + linkLen + labelLen;
  // Equality fails too, because the text needs at least its NUL. With lengths 5, 0 and 0 the text
  // starts at 40, so the record must have 41 bytes or more.
  if (textOff >= record.size()) return fail(NewsDamage::LengthsPastEnd);

  auto textBegin = record.begin() + static_cast<std::ptrdiff_t>(textOff);
  auto nul = std::find(textBegin, record.end(), std::uint8_t{0});
  if (nul == record.end()) return fail(NewsDamage::TextUnterminated);

  m.title = bytesToString(record, kNewsHeaderSize, titleLen);
  m.link = bytesToString(record, kNewsHeaderSize + titleLen, linkLen);
  m.label = bytesToString(record, kNewsHeaderSize + titleLen + linkLen, labelLen);
  m.textOffset = textOff;
  m.text = std::string(textBegin, nul);
  // Bytes after the NUL are counted, not refused: a NUL at index 40 of a 44-byte record gives 3.
  m.trailing = static_cast<std::size_t>(record.end() - nul) - 1;
  if (damage) *damage = NewsDamage::None;
  return m;
}

Digest newsDigest(std::span<const std::uint8_t> record) {
  // kNewsStampOffset is where the digest field ends, so this also guarantees the sixteen bytes
  // that digestWithFieldZeroed needs.
  if (record.size() < kNewsStampOffset) throw std::out_of_range("news record too short for its digest");
  // Hash a copy: the digest is defined over the record with `unread` 0.
  std::vector<std::uint8_t> copy(record.begin(), record.end());
  copy[kNewsUnreadOffset] = 0;
  return digestWithFieldZeroed(copy, kNewsDigestOffset);
}

bool newsDigestMatches(std::span<const std::uint8_t> record) {
  // Tested here so that a short record counts as a mismatch instead of making newsDigest throw.
  if (record.size() < kNewsStampOffset) return false;
  Digest d = newsDigest(record);
  return std::equal(d.begin(), d.end(), record.begin() + kNewsDigestOffset);
}

void markNewsRead(std::span<std::uint8_t> record) {
  if (record.size() < kNewsStampOffset) return;
  record[kNewsUnreadOffset] = 0;
  sealImage(record, kNewsDigestOffset);
}

int writeNewsFile(std::span<const std::uint8_t> record, const std::string& folder, const std::string& fileName) {
  // The name is the manager's own constant; refuse anything that would leave the folder.
  if (fileName.empty() || fileName.find('/') != std::string::npos || fileName == "." || fileName == "..")
    return -1;
  return writeFileAtomic(folder + "/" + fileName, record).ok() ? 0 : -1;
}

bool isOpenableNewsLink(std::string_view link) {
  auto startsWithNoCase = [&](std::string_view prefix) {
    if (link.size() <= prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(link[i])) != prefix[i]) return false;
    return true;
  };
  if (link.size() > 2048 || !(startsWithNoCase("http://") || startsWithNoCase("https://"))) return false;
  return std::none_of(link.begin(), link.end(), [](char c) {
    auto b = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass, so UTF-8 text in an address is accepted.
    return b <= 0x20 || b == 0x7F;
  });
}

std::string buildNewsRecord(bool unread, std::uint8_t scope, std::array<std::uint8_t, 3> version,
                            std::array<std::uint8_t, 6> stamp, const std::string& title,
                            const std::string& link, const std::string& label, const std::string& text) {
  // Checked before anything is built, since writeU16 would silently cut a larger length to 16
  // bits. The message text has no length field and no limit here.
  if (title.size() > 0xFFFF || link.size() > 0xFFFF || label.size() > 0xFFFF)
    throw std::length_error("news text longer than its length field");
  std::string r(kNewsHeaderSize, '\0');
  r[kNewsUnreadOffset] = static_cast<char>(unread ? 1 : 0);
  r[kNewsScopeOffset] = static_cast<char>(scope);
  std::memcpy(&r[kNewsVersionOffset], version.data(), 3);
  std::memcpy(&r[kNewsStampOffset], stamp.data(), 6);
  writeU16(r, kNewsTitleLengthOffset, title.size());
  writeU16(r, kNewsLinkLengthOffset, link.size());
  writeU16(r, kNewsLabelLengthOffset, label.size());
  r += title;
  r += link;
  r += label;
  r += text;
  r.push_back('\0');
  auto bytes = std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(r.data()), r.size());
  // Must come after all other fields and texts are in place, as the digest covers them.
  Digest d = newsDigest(bytes);
  std::memcpy(&r[kNewsDigestOffset], d.data(), d.size());
  return r;
}

// Every refusal returns before the buffer is touched, so the held record survives a dropped one.
NewsBuffer::IntakeResult NewsBuffer::intake(std::span<const std::uint8_t> record) {
  IntakeResult res;
  if (!newsDigestMatches(record)) {
    res.kind = Intake::DroppedDigest;
    return res;
  }
  auto parsed = parseNews(record);
  if (!parsed) {
    res.kind = Intake::DroppedDamaged;
    return res;
  }
  if (length_ > 0) {
    // Six base-100 digits, most significant first: byte order is time order.
    bool later = std::lexicographical_compare(buffer_.begin() + kNewsStampOffset,
                                              buffer_.begin() + kNewsStampOffset + 6,
                                              parsed->stamp.begin(), parsed->stamp.end());
    // An equal stamp is not later, so a repeated delivery of the held record ends here and only
    // reminds of it while it is unread.
    if (!later) {
      res.kind = Intake::DroppedNotNewer;
      res.markButton = unread();
      return res;
    }
  }
  if (record.size() > kNewsMaxRecordSize) {
    res.kind = Intake::DroppedTooLong;
    return res;
  }
  if (parsed->scope == 0 && parsed->version == kNewsManagerVersion) {
    res.kind = Intake::DroppedOwnVersion;
    return res;
  }
  buffer_.fill(0);
  std::copy(record.begin(), record.end(), buffer_.begin());
  length_ = record.size();
  res.kind = Intake::Accepted;
  res.markButton = true;
  // The record stays held even if the write fails; writeResult then tells. The parameter hides the
  // member function record(), hence this->.
  res.writeResult = writeNewsFile(this->record(), folder_);
  return res;
}

NewsMessage NewsBuffer::open() {
  if (length_ == 0) return {};
  auto rec = std::span<std::uint8_t>(buffer_.data(), length_);
  // Only records that passed intake are held, so this always parses.
  auto parsed = parseNews(rec);
  if (!parsed) return {};
  if (buffer_[kNewsUnreadOffset] != 0) {
    markNewsRead(rec);
    writeNewsFile(record(), folder_);
    // Parsed again so that the returned message shows the cleared flag.
    parsed = parseNews(rec);
  }
  return parsed ? *parsed : NewsMessage{};
}

}  // namespace korvex::files
