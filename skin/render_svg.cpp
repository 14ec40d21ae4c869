// Build-time tool: renders each SVG picture of the skin to a PNG of the size
// the SVG declares.  Usage: korvex_skin_render <in.svg> <out.png>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstring>

namespace {

// A build step should stay quiet; the runtime-folder notice is not about
// the picture being rendered.
void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (msg.startsWith(QLatin1String("QStandardPaths:"))) return;
    std::fprintf(stderr, "%s%s\n", type == QtWarningMsg ? "warning: " : "", qPrintable(msg));
}

}  // namespace

int main(int argc, char** argv) {
    // A third argument 2 renders the picture at twice its stated size, for
    // screens with two device pixels to a layout pixel.
    if (argc != 3 && !(argc == 4 && std::strcmp(argv[3], "2") == 0)) {
        std::fprintf(stderr, "usage: %s <in.svg> <out.png> [2]\n", argv[0]);
        return 2;
    }
    const int scale = argc == 4 ? 2 : 1;
    // The tool runs during the build, usually without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietHandler);
    QGuiApplication app(argc, argv);

    const QString in = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    QSvgRenderer renderer(in);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "%s: not a valid SVG picture\n", argv[1]);
        return 1;
    }
    const QSize size = renderer.defaultSize();
    if (size.isEmpty() || size.width() > 4096 || size.height() > 4096) {
        std::fprintf(stderr, "%s: the SVG must state a width and height of 1..4096 pixels\n", argv[1]);
        return 1;
    }
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size * scale)));
    }
    // Stored pictures are plain ARGB so every reader sees straight alpha.
    if (!image.convertToFormat(QImage::Format_ARGB32).save(out, "PNG")) {
        std::fprintf(stderr, "%s: cannot write the picture\n", argv[2]);
        return 1;
    }
    return 0;
}
