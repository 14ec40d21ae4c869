#include "toolkit/detail/resources.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QStringList>
#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <unordered_map>

#include "toolkit/skin_archive.h"

namespace tk::detail {

QString toQString(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

std::string fromQString(const QString& s) { return s.toStdString(); }

QStringList fontFamilies(const std::string& requested) {
  static std::map<std::string, QStringList> cache;
  auto it = cache.find(requested);
  if (it != cache.end()) return it->second;
  // The layouts' face is a Chinese sans face; a CJK-capable sans face keeps
  // both the look and the glyphs. Qt takes the first of these it has when
  // it loads the face, so the list of every installed family is never read
  // (on the way to the first frame that costs as much as the frame itself).
  QStringList families;
  if (!requested.empty()) families << toQString(requested);
  for (const char* f : {"Microsoft YaHei", "Noto Sans CJK SC", "Noto Sans SC", "Source Han Sans SC",
                        "WenQuanYi Micro Hei", "WenQuanYi Zen Hei", "DejaVu Sans", "Sans Serif"}) {
    families << QString::fromLatin1(f);
  }
  cache[requested] = families;
  return families;
}

QFont qtFont(const TFontInfo& info) {
  QFont f;
  f.setFamilies(fontFamilies(info.name));
  f.setPixelSize(std::max(1, info.size));
  f.setBold(info.bold);
  f.setUnderline(info.underline);
  f.setItalic(info.italic);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

QColor qtColor(ARGB c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, (c >> 24) & 0xFF); }
QColor qtOpaque(ARGB c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

namespace {
std::unordered_map<std::string, std::unique_ptr<QImage>>& imageCache() {
  static std::unordered_map<std::string, std::unique_ptr<QImage>> cache;
  return cache;
}
}  // namespace

namespace {

const QImage* loadCached(const std::string& file, bool reportMissing);

}  // namespace

const QImage* loadImage(const std::string& file) { return loadCached(file, true); }

const QImage* loadDoubleImage(const std::string& file) {
  const std::size_t dot = file.rfind('.');
  if (dot == std::string::npos) return nullptr;
  return loadCached(file.substr(0, dot) + "@2x" + file.substr(dot), false);
}

namespace {

const QImage* loadCached(const std::string& file, bool reportMissing) {
  std::string key = file;
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  auto& cache = imageCache();
  auto it = cache.find(key);
  if (it != cache.end()) return it->second.get();
  std::unique_ptr<QImage> image;
  if (auto bytes = readSkinFile(file)) {
    // The skin holds PNG pictures only. Qt's own PNG reader, without the
    // format guessed: guessing loads every image format plugin to ask each
    // whether it reads the picture.
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes->data()),
                                              static_cast<qsizetype>(bytes->size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    auto img = std::make_unique<QImage>(reader.read());
    if (!img->isNull()) image = std::move(img);
  }
  if (!image && reportMissing) std::cerr << "korvex: picture " << file << " is missing from the skin or unreadable\n";
  const QImage* result = image.get();
  cache.emplace(key, std::move(image));
  return result;
}

}  // namespace

void clearImageCache() { imageCache().clear(); }

}  // namespace tk::detail
