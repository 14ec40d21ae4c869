// Build-time tool: renders the program's SVG icon as a square PNG of a given
// size for the hicolor theme's fixed-size folders.
// Usage: korvex_icon_render <in.svg> <pixels> <out.png>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <in.svg> <pixels> <out.png>\n", argv[0]);
    return 2;
  }
  const int pixels = std::atoi(argv[2]);
  if (pixels < 1 || pixels > 1024) {
    std::fprintf(stderr, "%s: the size must be 1..1024 pixels\n", argv[2]);
    return 2;
  }
  // The tool runs during the build, usually without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
  if (!renderer.isValid()) {
    std::fprintf(stderr, "%s: not a valid SVG picture\n", argv[1]);
    return 1;
  }
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
  }
  if (!image.convertToFormat(QImage::Format_ARGB32).save(QString::fromLocal8Bit(argv[3]), "PNG")) {
    std::fprintf(stderr, "%s: cannot write the picture\n", argv[3]);
    return 1;
  }
  return 0;
}
