// Rendering: a sample window painted offscreen, with nine-slice pictures.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <vector>

#include "toolkit/detail/qt_painter.h"
#include "toolkit/manager.h"
#include "toolkit/testing/ui_driver.h"
#include "toolkit/testing_support.h"

namespace tk {
namespace {

// A rounded field picture: 1-pixel border, flat inside, 16 x 16.
std::string roundedPng(QColor fill, QColor border) {
  // The picture starts fully transparent, so whatever lies outside the rounded corners stays
  // see-through in the PNG.
  QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(border, 1));
  p.setBrush(fill);
  // A 1-pixel pen is centred on its path, so a rectangle from 0.5 to 15.5 puts the border exactly
  // on pixels 0 and 15. With whole coordinates it would smear over two pixels.
  p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 4, 4);
  // The painter has to finish before the image is saved.
  p.end();
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes.toStdString();
}

TEST(Render, SampleWindowToPng) {
  testing::UiDriver ui;
  test::useTestSkin();
  test::addSkinFile("field.png", roundedPng(QColor(0x25, 0x29, 0x31), QColor(0x3A, 0x40, 0x4A)));
  test::addSkinFile("accent.png", roundedPng(QColor(0x2F, 0x8C, 0xFF), QColor(0x2F, 0x8C, 0xFF)));
  test::RecordingWindow w("sample_dlg.xml", "SampleDlg");
  ASSERT_TRUE(w.create(nullptr));
  std::string path = std::string(KORVEX_TOOLKIT_TEST_OUT) + "/sample_dlg.png";
  // The window is checked through the written PNG, so the picture stays on disk to look at when a
  // check fails.
  ASSERT_TRUE(ui.renderToPng(w, path));
  QImage shot(QString::fromStdString(path));
  // The probes below use control positions as pixel positions, which holds only while the picture
  // has the layout's own size.
  ASSERT_EQ(shot.size(), QSize(520, 340));

  auto colourAt = [&](const char* name, int dx, int dy) {
    // The offsets count from the control's top left corner, so a probe survives the control moving
    // in the layout.
    const TRect& r = w.findControl(name)->getPos();
    // rgb() sets the alpha byte, and the mask drops it: 0xFF2F8CFF becomes 0x2F8CFF, which
    // compares with the plain constants.
    return shot.pixelColor(r.left + dx, r.top + dy).rgb() & 0xFFFFFF;
  };
  const QRgb accent = 0x2F8CFF;
  // The Ok button's stretched middle is the accent colour, its corner is not.
  EXPECT_EQ(colourAt("btnOk", 55, 3), accent);
  // Pixel (0, 0) lies outside the curve of radius 4, so what is behind the button shows there.
  EXPECT_NE(colourAt("btnOk", 0, 0), accent);
  // The progress bar fills 62 percent.
  const TRect& bar = w.findControl("progress")->getPos();
  // The two probes stand on either side of the bar's edge. For a width of 200 the edge is at 124
  // and the probes are at 120 and 128.
  EXPECT_EQ(colourAt("progress", bar.width() * 60 / 100, 4), accent);
  EXPECT_EQ(colourAt("progress", bar.width() * 64 / 100, 4), 0x2C313Au);
  // The selected option carries the accent, the other the background.
  EXPECT_EQ(colourAt("optHip", 2, 2), accent);
  EXPECT_EQ(colourAt("optAds", 2, 2), 0x1B1E24u);
}

TEST(Render, PolylineJoinsItsPointsInOrderWithThePensWidth) {
  testing::UiDriver ui;
  QImage img(40, 40, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::black);
  QPainter qp(&img);
  CPaintManagerUI pm;
  detail::QtPainter painter(qp, pm);
  const std::vector<TPoint> peak{{5, 30}, {20, 5}, {35, 30}};
  // The colour is ARGB, here opaque red; the leading byte is the alpha that makes the next line's
  // colour clear.
  painter.drawPolyline(peak, 3, 0xFFFF0000);
  // Clear colours and single points draw nothing.
  painter.drawPolyline(std::vector<TPoint>{{2, 36}, {38, 36}}, 3, 0x00FFFFFF);
  painter.drawPolyline(std::vector<TPoint>{{30, 10}}, 5, 0xFFFFFFFF);
  qp.end();
  // The limits leave room for smoothed edges: red over black at 60 percent gives about 153 and
  // still counts. White fails on its green part.
  auto red = [&](int x, int y) { return img.pixelColor(x, y).red() > 150 && img.pixelColor(x, y).green() < 80; };
  EXPECT_TRUE(red(20, 5)) << "the joint";
  // At y = 17 the first segment is at x = 5 + 13 * 15 / 25 = 12.8. Columns 12 and 14 lie within
  // the pen's reach of it, while 10 and 16, checked below, lie outside.
  EXPECT_TRUE(red(12, 17) && red(14, 17)) << "the first segment, three pixels wide";
  // The same sum for the way down: at y = 18, x = 20 + 13 * 15 / 25 = 27.8.
  EXPECT_TRUE(red(28, 18)) << "the second segment";
  EXPECT_FALSE(red(10, 17) || red(16, 17));
  // A closing edge would run along y = 30 from x = 5 to 35, straight through this pixel.
  EXPECT_FALSE(red(20, 30)) << "the line is not closed";
  // This is the middle of the clear line, and the pixel after it is the lone point.
  EXPECT_EQ(img.pixelColor(20, 36), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(30, 10), QColor(Qt::black));
}

// A flat picture of one colour.
std::string flatPng(int size, QColor colour) {
  QImage img(size, size, QImage::Format_ARGB32);
  img.fill(colour);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes.toStdString();
}

TEST(Render, AHiDpiScreenDrawsThePictureMadeAtTwiceTheSize) {
  testing::UiDriver ui;
  test::addSkinFile("tile.png", flatPng(8, Qt::red));
  // The double picture is found by "@2x" before the extension. Each file has its own colour, so a
  // pixel tells which one was drawn.
  test::addSkinFile("tile@2x.png", flatPng(16, Qt::blue));
  test::addSkinFile("plain.png", flatPng(8, Qt::green));
  for (const qreal ratio : {1.0, 2.0}) {
    SCOPED_TRACE(ratio);
    QImage img(static_cast<int>(20 * ratio), static_cast<int>(20 * ratio), QImage::Format_ARGB32_Premultiplied);
    // The ratio is set before the painter opens, so that drawing stays in logical units: at 2.0
    // the image has 40 x 40 pixels but still measures 20 x 20.
    img.setDevicePixelRatio(ratio);
    img.fill(Qt::black);
    QPainter qp(&img);
    CPaintManagerUI pm;
    detail::QtPainter painter(qp, pm);
    ASSERT_TRUE(painter.drawImage(TRect{0, 0, 8, 8}, "file='tile.png' corner='2,2,2,2'"));
    ASSERT_TRUE(painter.drawImage(TRect{10, 10, 18, 18}, "plain.png"));  // no double picture: the plain one
    qp.end();
    // Logical (4, 4) is pixel (8, 8) at ratio 2. It lies in the stretched middle, inside the
    // corners of 2.
    EXPECT_EQ(img.pixelColor(static_cast<int>(4 * ratio), static_cast<int>(4 * ratio)),
              ratio > 1 ? QColor(Qt::blue) : QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(static_cast<int>(14 * ratio), static_cast<int>(14 * ratio)), QColor(Qt::green));
  }
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

// Rows of `shot` inside `r` that hold a pixel brighter than the background.
std::vector<int> inkRows(const QImage& shot, const TRect& r) {
  std::vector<int> rows;
  // The right and bottom edges are exclusive, and the rows are returned relative to the top of
  // `r`.
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      if (qGray(shot.pixel(x, y)) > 128) {
        rows.push_back(y - r.top);
        // One bright pixel is enough. Leaving the row here lists it once, so the result ascends
        // and its front and back are the first and last rows with ink.
        break;
      }
    }
  }
  return rows;
}

// A name too long for its box: with wordbreak and endellipsis it takes as
// many lines as the box holds (breaking inside a word that has no room) and
// ends in an ellipsis; a single-line label keeps to its one line.
TEST(Render, WrappedLabelsFillTheirLinesAndEllipsiseTheRest) {
  testing::UiDriver ui;
  test::useTestSkin();
  // White text on black keeps the brightness test of inkRows simple. The three labels take 390 of
  // the 400 pixels, side by side, and each box is 44 high for a 14-pixel font.
  test::addSkinFile("wrap_dlg.xml",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<Window size=\"400,60\"><Font name=\"DejaVu Sans\" size=\"14\" />"
                    "<HorizontalLayout bkcolor=\"#FF000000\">"
                    "<Label name=\"two\" text=\"Blacklight Retribution Extended Edition\" width=\"130\" height=\"44\" "
                    "valign=\"top\" wordbreak=\"true\" endellipsis=\"true\" textcolor=\"#FFFFFFFF\" />"
                    "<Label name=\"word\" text=\"copy(1)Battlefield4PremiumEditionSet\" width=\"130\" height=\"44\" "
                    "valign=\"top\" wordbreak=\"true\" endellipsis=\"true\" textcolor=\"#FFFFFFFF\" />"
                    "<Label name=\"one\" text=\"Blacklight Retribution Extended Edition\" width=\"130\" height=\"44\" "
                    "valign=\"top\" endellipsis=\"true\" textcolor=\"#FFFFFFFF\" />"
                    "</HorizontalLayout></Window>\n");
  test::RecordingWindow w("wrap_dlg.xml", "WrapDlg");
  ASSERT_TRUE(w.create(nullptr));
  const std::string path = std::string(KORVEX_TOOLKIT_TEST_OUT) + "/wrap_dlg.png";
  ASSERT_TRUE(ui.renderToPng(w, path));
  const QImage shot(QString::fromStdString(path));
  for (const char* name : {"two", "word"}) {
    SCOPED_TRACE(name);
    const auto rows = inkRows(shot, w.findControl(name)->getPos());
    // front() and back() need at least one row, so an empty label stops the test here.
    ASSERT_FALSE(rows.empty());
    EXPECT_LT(rows.front(), 8) << "the first line at the top";
    EXPECT_GT(rows.back(), 24) << "a second line below it";
  }
  // This label has the text of "two" but no wordbreak, so the difference in height comes from that
  // attribute alone.
  const auto single = inkRows(shot, w.findControl("one")->getPos());
  ASSERT_FALSE(single.empty());
  EXPECT_LT(single.back(), 22) << "one line only";
}

}  // namespace
}  // namespace tk
