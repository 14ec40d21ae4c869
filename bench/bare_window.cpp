// The yardstick of the manager's start-up: a bare Qt window of the same
// size showing one line of text, with nothing else loaded.
#include <QApplication>
#include <QLabel>
#include <QPalette>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel window("Korvex Manager");
  window.setWindowTitle("Bare Qt Window");
  window.setAlignment(Qt::AlignCenter);
  window.setAutoFillBackground(true);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor(0x20, 0x30, 0x40));
  palette.setColor(QPalette::WindowText, Qt::white);
  window.setPalette(palette);
  window.resize(800, 500);
  window.show();
  return app.exec();
}
