// Build-time tool: draws one picture per game picture name of the built-in
// game presets (the game's name on a colour band) and writes the skin
// manifest with those pictures added.
// Usage: korvex_game_tiles <out folder> <base manifest> <combined manifest>
//
// Several games share one picture name (the same game on two consoles);
// names are compared without regard to case, as skin readers find members.
// A picture the skin already carries under that name is kept, not drawn.
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "model/catalogue/game_preset.h"

namespace {

constexpr int kTileSize = 152;

void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& msg) {
  if (msg.startsWith(QLatin1String("QStandardPaths:"))) return;
  std::fprintf(stderr, "%s%s\n", type == QtWarningMsg ? "warning: " : "", qPrintable(msg));
}

std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::string bareName(const std::string& member) {
  const auto slash = member.rfind('/');
  return slash == std::string::npos ? member : member.substr(slash + 1);
}

// A stable colour per name (FNV-1a), so a tile keeps its colour from build
// to build; saturated enough to read as a colour, dark enough for white text.
QColor bandColor(const std::string& name) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return QColor::fromHsv(static_cast<int>(h % 360), 150 + static_cast<int>((h >> 9) % 60),
                         150 + static_cast<int>((h >> 17) % 50));
}

// Up to three initials of the words that start with a letter or digit; a
// short word with a digit ("F1", "4") is kept whole and ends the initials.
QString initials(const QString& name) {
  QString out;
  for (const QString& word : name.split(QRegularExpression(QStringLiteral("[\\s:]+")), Qt::SkipEmptyParts)) {
    const bool shortWithDigit = word.size() <= 2 && word.contains(QRegularExpression(QStringLiteral("[0-9]")));
    if (shortWithDigit && out.size() + word.size() <= 3) {
      out.append(word.toUpper());
      break;
    }
    const QChar first = word.at(0);
    if (first.isLetterOrNumber()) out.append(first.toUpper());
    if (out.size() == 3) break;
  }
  return out.isEmpty() ? QStringLiteral("?") : out;
}

// Breaks the name into at most three lines that fit `width`; the last line
// ends with an ellipsis when the name is longer.
QStringList wrapName(const QString& name, const QFont& font, qreal width) {
  const QFontMetricsF fm(font);
  QStringList lines;
  QString line;
  for (const QString& word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
    if (fm.horizontalAdvance(candidate) <= width || line.isEmpty()) {
      line = candidate;
    } else {
      lines.append(line);
      line = word;
    }
  }
  if (!line.isEmpty()) lines.append(line);
  if (lines.size() > 3) {
    const QString rest = lines.mid(2).join(QLatin1Char(' '));
    lines = lines.mid(0, 2);
    lines.append(rest);
  }
  for (QString& l : lines) l = fm.elidedText(l, Qt::ElideRight, width);
  return lines;
}

bool drawTile(const QString& displayName, const std::string& colourKey, const QString& path) {
  QImage image(kTileSize, kTileSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF whole(0, 0, kTileSize, kTileSize);
    QPainterPath clip;
    clip.addRoundedRect(whole, 16, 16);
    p.setClipPath(clip);

    const QColor band = bandColor(colourKey);
    QLinearGradient bg(0, 0, kTileSize, kTileSize);
    bg.setColorAt(0, QColor(0x26, 0x2b, 0x35));
    bg.setColorAt(1, QColor(0x15, 0x17, 0x1c));
    p.fillRect(whole, bg);

    // The initials stand large above the band, tinted with its colour.
    QFont big(QStringLiteral("DejaVu Sans"));
    big.setPixelSize(44);
    big.setBold(true);
    p.setFont(big);
    p.setPen(band.lighter(135));
    p.drawText(QRectF(0, 8, kTileSize, 70), Qt::AlignCenter, initials(displayName));

    const QRectF bandRect(0, 82, kTileSize, kTileSize - 82);
    QLinearGradient bandFill(0, bandRect.top(), 0, bandRect.bottom());
    bandFill.setColorAt(0, band);
    bandFill.setColorAt(1, band.darker(160));
    p.fillRect(bandRect, bandFill);

    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(15);
    small.setBold(true);
    p.setFont(small);
    p.setPen(Qt::white);
    const QStringList lines = wrapName(displayName, small, kTileSize - 16);
    const qreal lineHeight = QFontMetricsF(small).height();
    qreal y = bandRect.top() + (bandRect.height() - lineHeight * lines.size()) / 2;
    for (const QString& l : lines) {
      p.drawText(QRectF(8, y, kTileSize - 16, lineHeight), Qt::AlignCenter, l);
      y += lineHeight;
    }
    p.setClipping(false);
    p.setPen(QPen(QColor(255, 255, 255, 40), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(whole.adjusted(0.75, 0.75, -0.75, -0.75), 15.5, 15.5);
  }
  return image.convertToFormat(QImage::Format_ARGB32).save(path, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <out folder> <base manifest> <combined manifest>\n", argv[0]);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(quietHandler);
  QGuiApplication app(argc, argv);

  const std::string outFolder = argv[1];
  if (!QDir().mkpath(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "%s: cannot create the folder\n", argv[1]);
    return 1;
  }

  std::ifstream base(argv[2], std::ios::binary);
  if (!base) {
    std::fprintf(stderr, "%s: cannot read the manifest\n", argv[2]);
    return 1;
  }
  std::string manifest;
  std::set<std::string> taken;
  for (std::string line; std::getline(base, line);) {
    if (line.empty()) continue;
    manifest += line + "\n";
    const auto tab = line.find('\t');
    if (tab != std::string::npos) taken.insert(lower(bareName(line.substr(0, tab))));
  }

  int drawn = 0;
  for (std::size_t id = 0; id < korvex::model::kGamePresetCount; ++id) {
    const auto gameId = static_cast<std::uint8_t>(id);
    const std::string picture(korvex::model::presetPicture(gameId));
    // A picture name must be a plain file name: it becomes an archive member.
    if (picture.empty() || picture.find('/') != std::string::npos || picture.find('\t') != std::string::npos) {
      continue;
    }
    if (!taken.insert(lower(picture)).second) continue;
    const std::string path = outFolder + "/" + picture;
    const QString name = QString::fromUtf8(korvex::model::presetDisplayName(gameId).data(),
                                           static_cast<qsizetype>(korvex::model::presetDisplayName(gameId).size()));
    if (!drawTile(name, lower(picture), QString::fromLocal8Bit(path.c_str()))) {
      std::fprintf(stderr, "%s: cannot write the picture\n", path.c_str());
      return 1;
    }
    manifest += "images/" + picture + "\t" + path + "\n";
    ++drawn;
  }

  // Written whole through a temporary name, so an interrupted build never
  // leaves a manifest that names pictures not drawn yet.
  const std::string combined = argv[3];
  const std::string temporary = combined + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << manifest;
    if (!out.flush()) {
      std::fprintf(stderr, "%s: cannot write the manifest\n", temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), combined.c_str()) != 0) {
    std::fprintf(stderr, "%s: cannot write the manifest\n", combined.c_str());
    return 1;
  }
  std::printf("game tiles: %d pictures\n", drawn);
  return 0;
}
