// The floors first_paint_bench measures the manager against: what plain Qt
// widgets of the same sizes cost, with nothing else loaded.
//   - the window: 800 x 500, frameless, two labels in the manager's face;
//   - a click left of x = 200 opens a modal dialog the size of the key
//     capture dialog (600 x 150), one between 200 and 400 a dialog the size
//     of the curve editor (695 x 537), each with two labels; Escape closes;
//   - a click right of x = 600 shows a second page, built when first shown,
//     the size of the editor page (800 x 460) with as many controls.
#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The face the manager's layouts come out in on this system.
QFont face(int pixels) {
  QFont f(QStringLiteral("Noto Sans CJK SC"));
  f.setPixelSize(pixels);
  return f;
}

void twoLabels(QWidget* on, const char* first, const char* second) {
  auto* layout = new QVBoxLayout(on);
  for (auto [text, pixels] : {std::pair{first, 22}, std::pair{second, 13}}) {
    auto* label = new QLabel(QString::fromUtf8(text), on);
    label->setFont(face(pixels));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
  }
}

void paintDark(QWidget* w) {
  QPalette palette = w->palette();
  palette.setColor(QPalette::Window, QColor(0x20, 0x30, 0x40));
  palette.setColor(QPalette::WindowText, Qt::white);
  w->setPalette(palette);
  w->setAutoFillBackground(true);
}

class FloorWindow : public QWidget {
 public:
  FloorWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("Floor Window"));
    paintDark(this);
    resize(800, 500);
    stack_ = new QStackedWidget(this);
    stack_->setGeometry(0, 40, 800, 460);
    auto* first = new QWidget(stack_);
    twoLabels(first, "Upgrade Tool V4.0", "Please connect Korvex to your PC");
    stack_->addWidget(first);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    const int x = e->position().toPoint().x();
    if (x < 200) {
      openDialog(600, 150);
    } else if (x < 400) {
      openDialog(695, 537);
    } else if (x > 600) {
      if (stack_->count() == 1) stack_->addWidget(editorPage());
      stack_->setCurrentIndex(1);
    }
  }

 private:
  void openDialog(int w, int h) {
    QDialog dialog(this, Qt::Dialog | Qt::FramelessWindowHint);
    dialog.setWindowTitle(QStringLiteral("Floor Dialog"));
    paintDark(&dialog);
    twoLabels(&dialog, "Press the key to map", "Esc to cancel");
    dialog.resize(w, h);
    dialog.exec();
  }

  // As many controls as the editor page shows: two columns of 17 key
  // buttons with their names, the configuration's name and two numbers,
  // eight buttons and a title.
  QWidget* editorPage() {
    auto* page = new QWidget(stack_);
    auto* title = new QLabel(QStringLiteral("Edit Configuration"), page);
    title->setFont(face(24));
    title->setGeometry(300, 0, 200, 30);
    for (int column = 0; column < 2; ++column) {
      for (int row = 0; row < 17; ++row) {
        auto* name = new QLabel(QStringLiteral("L%1").arg(row), page);
        name->setFont(face(10));
        name->setGeometry(column * 380 + 8, 40 + row * 24, 30, 22);
        auto* key = new QPushButton(QStringLiteral("Key %1").arg(row), page);
        key->setFont(face(13));
        key->setGeometry(column * 380 + 40, 40 + row * 24, 100, 22);
      }
    }
    for (int i = 0; i < 3; ++i) {
      auto* edit = new QLineEdit(QStringLiteral("10"), page);
      edit->setFont(face(13));
      edit->setGeometry(560, 40 + i * 30, 180, 24);
    }
    for (int i = 0; i < 8; ++i) {
      auto* button = new QPushButton(QStringLiteral("Settings %1").arg(i), page);
      button->setFont(face(13));
      button->setGeometry(560 + (i % 2) * 110, 140 + (i / 2) * 30, 100, 24);
    }
    return page;
  }

  QStackedWidget* stack_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  FloorWindow window;
  window.show();
  return app.exec();
}
