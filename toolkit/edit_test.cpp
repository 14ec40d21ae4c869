// Numeric edits: the typed-character filter.

#include "toolkit/edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "toolkit/services.h"

#include "toolkit/testing/ui_driver.h"
#include "toolkit/testing_support.h"

namespace tk {
namespace {

// Calls the filter directly, without a window. Each row gives the text on both sides of the
// cursor, the typed character and the bounds.
TEST(NumberFilter, DecidesByTheTextTheCharacterWouldMake) {
  struct Case {
    const char* before;
    char32_t typed;
    const char* after;
    std::optional<int> min, max;
    bool accepted;
  } cases[] = {
      {"", U'0', "", 1, 500, false},    // min 1 refuses a 0 in an empty edit
      {"", U'5', "", 1, 500, true},
      {"60", U'0', "", 1, 500, false},  // max 500 refuses the third digit of 600
      {"50", U'0', "", 1, 500, true},
      {"", U'6', "00", 1, 500, false},  // typed in front of existing digits
      {"1", U'x', "", 1, 500, false},   // not a digit
      {"", U'-', "", std::nullopt, std::nullopt, false},
      {"", U'٣', "", std::nullopt, std::nullopt, false},  // other scripts' digits are not "0" to "9"
      {"99999999999", U'9', "", std::nullopt, 1000, false},  // no overflow into a small value
      {"", U'0', "", 0, 500, true},
      {" 4", U'5', " ", 1, 50, true},  // blanks around the digits are read past
      {" 6", U'5', " ", 1, 50, false},
      // Program-set text that makes no number has no value to refuse: its
      // reader gives the stored value back.
      {"-", U'5', "", 1, 500, true},
  };
  // The typed character is printed as a number, since C++20 streams refuse a char32_t.
  for (const auto& c : cases)
    EXPECT_EQ(numberFilterAccepts(c.before, c.typed, c.after, c.min, c.max), c.accepted)
        << "'" << c.before << "' + " << static_cast<unsigned>(c.typed) << " + '" << c.after << "'";
}

// Opens a real window from the test skin and drives its two edits. The expected results below rest
// on the skin's layout bounding editValue to 1 to 500 and editName to 8 characters.
class EditTest : public ::testing::Test {
 protected:
  // The skin has to be chosen before create, which builds the controls that bindControl then looks
  // up. A failed ASSERT here keeps the test body from running on null pointers.
  void SetUp() override {
    test::useTestSkin();
    ASSERT_TRUE(w.create(nullptr));
    value = w.bindControl<CRichEditUI>("editValue");
    name = w.bindControl<CEditUI>("editName");
    ASSERT_TRUE(value && name);
  }
  testing::UiDriver ui;
  test::RecordingWindow w;
  CRichEditUI* value = nullptr;
  CEditUI* name = nullptr;
};

TEST_F(EditTest, TypingGoesThroughTheFilter) {
  struct Case {
    const char* start;
    const char* typed;
    const char* result;
  } cases[] = {
      {"", "0", ""},
      {"", "600", "60"},
      {"", "1a2", "12"},
      {"", "500", "500"},
      {"", "5001", "500"},
  };
  // Characters arrive one at a time: "600" passes as 6 and 60 and loses its last 0, "5001" stops
  // at 500, and a lone 0 is below the minimum.
  for (const auto& c : cases) {
    value->setText(c.start);
    value->setSel(-1, -1);
    ui.type(value, c.typed);
    EXPECT_EQ(value->getText(), c.result) << c.typed;
  }
  // The selection is replaced: "45" all selected, then "6".
  value->setText("45");
  // If the selection were not replaced the result would be "456", which the bounds allow, so the
  // filter cannot hide a mistake here.
  value->setSel(0, -1);
  ui.type(value, "6");
  EXPECT_EQ(value->getText(), "6");
}

TEST_F(EditTest, ProgramTextIsNotFilteredAndSendsNothing) {
  // Opening the window may already have recorded notifications. The 0 set next would be refused if
  // typed.
  w.notes.clear();
  value->setText("0");
  EXPECT_EQ(value->getText(), "0");
  name->setText("anything at all");
  EXPECT_EQ(name->getText(), "anything at all");
  EXPECT_TRUE(w.notes.empty());
}

TEST_F(EditTest, MaxCharLimitsTypedText) {
  name->setText("");
  ui.type(name, "abcdefghij");
  EXPECT_EQ(name->getText(), "abcdefgh");
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

TEST_F(EditTest, PastedTextIsFilteredCharacterByCharacter) {
  setClipboardText("12a34");
  value->setText("");
  QWidget* native = value->nativeWidget();
  // The native widget exists only because SetUp has created the window.
  ASSERT_NE(native, nullptr);
  QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString());
  QApplication::sendEvent(native, &paste);
  EXPECT_EQ(value->getText(), "123") << "the letter is dropped and 1234 would pass 500";
}

TEST_F(EditTest, EscapeInAnEditClosesTheDialogWithOne) {
  // showModal does not return until the dialog ends, so the keys are sent from this callback while
  // it is open. Escape goes to the native widget, not the window, to show that the edit lets it
  // through.
  ui.expectDialog("TestDlg", [&](WindowImplBase&) {
    ui.type(name, "x");
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(name->nativeWidget(), &esc);
  });
  EXPECT_EQ(w.showModal(), 1);
}

TEST(MultiLineEdit, KeepsLineBreaksAndReportsEdits) {
  testing::UiDriver ui;
  test::addLayout("multi_dlg.xml",
                  "<Window size=\"300,200\"><VerticalLayout>"
                  "<RichEdit name=\"editNote\" multiline=\"true\" wantreturn=\"true\" height=\"120\"/>"
                  "</VerticalLayout></Window>");
  test::RecordingWindow w("multi_dlg.xml", "MultiDlg");
  ASSERT_TRUE(w.create(nullptr));
  auto* note = w.bindControl<CRichEditUI>("editNote");
  note->setText("first\nsecond");
  EXPECT_EQ(note->getText(), "first\nsecond");
  // The widget's textChanged signal fires for setText too; an empty list shows that it was held
  // back.
  EXPECT_TRUE(w.notes.empty());
  ui.type(note, "!");
  // Only the last entry is checked, as typing may record others before it.
  EXPECT_EQ(w.notes.back(), "textchanged:editNote");
}

}  // namespace
}  // namespace tk
