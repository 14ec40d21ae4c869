// What a screen reader sees of a window: roles, names, the flat tree, the
// window's title, the actions and the events, read through Qt's own
// accessibility interfaces as the platform bridge reads them.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>

#include <string>
#include <vector>

#include "toolkit/accessible.h"
#include "toolkit/application.h"
#include "toolkit/containers.h"
#include "toolkit/detail/accessible_observer.h"
#include "toolkit/controls.h"
#include "toolkit/detail/host_widget.h"
#include "toolkit/edit.h"
#include "toolkit/list.h"
#include "toolkit/testing_support.h"

namespace tk {
namespace {

using test::RecordingWindow;

// The window most tests here read. It holds cases that are easy to get wrong: labels ending in a
// colon before the control they name, controls without a text, an empty and a hidden label,
// doubled and outer spaces, a combo named by a label that comes after it, and a list row with
// controls inside. The order of the elements is part of what the tests expect.
constexpr char kLayout[] = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<Window size="400,300" caption="0,0,0,30">
  <VerticalLayout>
    <HorizontalLayout height="30">
      <Label name="TitleLabel" text=" Key mapping " />
      <Button name="closebtn" width="30" tooltip="Close" />
    </HorizontalLayout>
    <HorizontalLayout height="30">
      <Label text="Previous Config:" width="120" />
      <Button name="btnKey" text="SpaceBar" width="100" />
      <Button name="btnCross" text="A" accessiblename="Cross button" accessibledescription="Click, then press the key" width="100" />
    </HorizontalLayout>
    <HorizontalLayout height="30">
      <Label text="Sensitivity:" width="120" />
      <Edit name="editSpeed" width="60" />
      <CheckBox name="optTurbo" text="Turbo" width="80" />
      <Option name="optA" group="g" text="Mode A" width="80" selected="true" />
      <Option name="optB" group="g" text="Mode B" width="80" />
    </HorizontalLayout>
    <Label name="lblEmpty" height="10" />
    <Control name="swatch" height="10" tooltip="Colour" />
    <Control name="spacer" height="10" />
    <Progress name="bar" height="10" min="0" max="100" value="40" accessiblename="Progress" />
    <Label name="lblHidden" text="Hidden" visible="false" height="10" />
    <List name="list" height="60" accessiblename="Games">
      <ListLabelElement name="item0" text="Alienation" />
      <ListLabelElement name="item1" text="Doom" />
    </List>
    <Combo name="combo" height="24" accessiblelabel="lblCombo">
      <ListLabelElement text="Low" />
      <ListLabelElement text="High" />
    </Combo>
    <Label name="lblCombo" text="Speed  class" height="10" />
    <List name="macros" height="60" accessiblename="Steps">
      <ListContainerElement name="macro0" height="30">
        <Label text="Name:" /><Label text="Jump" /><Label text="Hotkey:" /><Label text="F10" /><Control bkcolor="#FF00FF00" />
        <Combo name="stepButton" accessiblename="Button 1"><ListLabelElement text="L1" selected="true" /><ListLabelElement text="R1" /></Combo>
        <Edit name="stepHold" accessiblename="Hold (ms)" />
        <Button name="stepRemove" tooltip="Remove this step" />
      </ListContainerElement>
    </List>
  </VerticalLayout>
</Window>)xml";

// Opens the window above anew for each test, so that notes, selection and focus left by one test
// do not reach the next.
class AccessibleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApplication();
    test::useTestSkin();
    // The layout has to be registered under this name before create(), because the window member
    // below was built with the same file name.
    test::addLayout("accessible_dlg.xml", kLayout);
    ASSERT_TRUE(window.create(nullptr, "AccessibleDlg"));
    // Lays the controls out at once, so tests need not wait for the event loop to do it.
    window.getPaintManager().updateLayout();
  }
  void TearDown() override {
    // Also runs when SetUp stopped at a failed assertion, so the window may not have been created.
    if (window.isCreated()) window.systemClose();
  }
  CControlUI* find(const char* name) { return window.findControl(name); }
  QAccessibleInterface* windowInterface() {
    return QAccessible::queryAccessibleInterface(window.getPaintManager().host());
  }
  // The window's accessible child of that name (and role).
  QAccessibleInterface* child(const QString& name, QAccessible::Role role = QAccessible::NoRole) {
    // Walks the window's direct children and returns the first match; NoRole accepts any role. The
    // walk has a side effect some tests build on: it makes the accessible objects of the controls
    // it passes.
    QAccessibleInterface* w = windowInterface();
    for (int i = 0; i < w->childCount(); ++i)
      if (w->child(i)->text(QAccessible::Name) == name && (role == QAccessible::NoRole || w->child(i)->role() == role))
        return w->child(i);
    return nullptr;
  }
  // Actions and tree notices run from zero timers. Processing events for 50 ms lets them fire,
  // along with whatever they set off in turn.
  static void runEvents() {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 50) QApplication::processEvents();
  }

  RecordingWindow window{"accessible_dlg.xml", "AccessibleDlg"};
};

TEST_F(AccessibleTest, RolesAndNamesSayWhatEachControlIs) {
  using accessible::Role;
  // Expected role and name for each control. For btnKey the label \"Previous Config:\" stands
  // before it and \"SpaceBar\" is its text, giving \"Previous Config: SpaceBar\". For macro0
  // \"Name:\" joins \"Jump\", \"Hotkey:\" joins \"F10\", and the combo adds its choice \"L1\",
  // with commas between; the row's edit and button add nothing.
  struct Case {
    const char* control;
    Role role;
    const char* name;
  } cases[] = {
      {"TitleLabel", Role::Label, "Key mapping"},
      {"closebtn", Role::PushButton, "Close"},                   // its tool tip
      {"btnKey", Role::PushButton, "Previous Config: SpaceBar"},  // the colon label before it
      {"btnCross", Role::PushButton, "Cross button: A"},          // the given name, then its text
      {"editSpeed", Role::Edit, "Sensitivity"},                   // the label before it, less its colon
      {"optTurbo", Role::CheckBox, "Turbo"},
      {"optA", Role::RadioButton, "Mode A"},
      {"lblEmpty", Role::Hidden, ""},
      {"swatch", Role::Graphic, "Colour"},
      {"spacer", Role::Hidden, ""},
      {"bar", Role::ProgressBar, "Progress"},
      {"list", Role::List, "Games"},
      {"item1", Role::ListItem, "Doom"},
      {"combo", Role::ComboBox, "Speed class"},  // the label it names
      {"macro0", Role::ListItem, "Name: Jump, Hotkey: F10, L1"},  // the texts it shows, a drop list's choice
      {"stepButton", Role::ComboBox, "Button 1"},
  };
  // Each check prints the control's name, since a failure inside the loop would not otherwise show
  // which row it came from.
  for (const Case& c : cases) {
    CControlUI* control = find(c.control);
    ASSERT_NE(control, nullptr) << c.control;
    EXPECT_EQ(accessible::roleOf(control), c.role) << c.control;
    EXPECT_EQ(accessible::nameOf(control), c.name) << c.control;
  }
  // The description is the second text of a control. A tool tip that already had to serve as the
  // name is not repeated there, or it would be read twice.
  EXPECT_EQ(accessible::descriptionOf(find("btnCross")), "Click, then press the key");
  EXPECT_EQ(accessible::descriptionOf(find("closebtn")), "") << "the tool tip served as the name";
}

TEST_F(AccessibleTest, TheWindowsChildrenAreItsShownControlsInLayoutOrder) {
  std::vector<std::string> names;
  // Uses the controls' own names and not the accessible ones, so the two labels that have no name
  // in the layout appear as empty strings.
  for (CControlUI* c : accessible::windowChildren(window.getPaintManager().getRoot())) names.push_back(c->getName());
  // Sixteen entries. The layouts, the empty label, the spacer and the hidden label are missing,
  // and the list items and the controls of the row are not here because they belong to their list
  // or row.
  const std::vector<std::string> expected{"TitleLabel", "closebtn", "",     "btnKey", "btnCross", "",
                                          "editSpeed",  "optTurbo", "optA", "optB",   "swatch",   "bar",
                                          "list",       "combo",    "lblCombo", "macros"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(accessible::childrenOf(find("list")).size(), 2u);
  EXPECT_EQ(accessible::accessibleParent(find("item0")), find("list"));
  // The spacer is hidden from clients and nothing around it stands in for it, so it has no visible
  // ancestor.
  EXPECT_EQ(accessible::visibleAncestor(find("spacer")), nullptr);

  // Through Qt: the window is a window named by its caption, its children
  // reach back to it.
  QAccessibleInterface* w = windowInterface();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->role(), QAccessible::Window);
  EXPECT_EQ(w->text(QAccessible::Name), "Key mapping");
  ASSERT_EQ(w->childCount(), static_cast<int>(expected.size()));
  // Goes down to each child and back up. This fails if looking up the same control twice gave two
  // objects, because parent and index are compared by pointer.
  for (int i = 0; i < w->childCount(); ++i) {
    ASSERT_NE(w->child(i), nullptr);
    EXPECT_EQ(w->child(i)->parent(), w) << i;
    EXPECT_EQ(w->indexOfChild(w->child(i)), i);
  }
  QAccessibleInterface* list = child("Games");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->role(), QAccessible::List);
  ASSERT_EQ(list->childCount(), 2);
  EXPECT_EQ(list->child(0)->role(), QAccessible::ListItem);
  EXPECT_EQ(list->child(0)->text(QAccessible::Name), "Alienation");
  EXPECT_EQ(list->child(0)->parent(), list);

  // The controls a person works inside a list item are its children.
  const std::vector<CControlUI*> inside = accessible::childrenOf(find("macro0"));
  // Only the combo, the edit and the button can be worked. The row's labels are already part of
  // its name and its coloured control has nothing to say, so none of them is a child.
  EXPECT_EQ(inside, (std::vector<CControlUI*>{find("stepButton"), find("stepHold"), find("stepRemove")}));
  EXPECT_EQ(accessible::accessibleParent(find("stepRemove")), find("macro0"));
  // A button in a row is read as itself, not as the row around it.
  EXPECT_EQ(accessible::visibleAncestor(find("stepRemove")), find("stepRemove"));
  QAccessibleInterface* macros = child("Steps");
  ASSERT_NE(macros, nullptr);
  QAccessibleInterface* row = macros->child(0);
  ASSERT_EQ(row->childCount(), 3);
  // This button has no text, so its tool tip becomes its name.
  EXPECT_EQ(row->child(2)->text(QAccessible::Name), "Remove this step");
  for (int i = 0; i < row->childCount(); ++i) EXPECT_EQ(row->child(i)->parent(), row) << i;

  // An edit is read through its own line edit, with the whole text interface.
  as<CEditUI>(find("editSpeed"))->setText("250");
  // Asks for the role too, so that the match is the edit and not some other control with this
  // name.
  QAccessibleInterface* edit = child("Sensitivity", QAccessible::EditableText);
  ASSERT_NE(edit, nullptr);
  // An object made by ControlAccessible offers no text interface, so getting one shows that the
  // answer came from Qt's object for the line edit.
  ASSERT_NE(edit->textInterface(), nullptr);
  EXPECT_EQ(edit->textInterface()->text(0, edit->textInterface()->characterCount()), "250");

  find("btnKey")->setVisible(false);
  // The same window object is asked again and now counts 15: the children are listed anew on each
  // call, and no event has to run first.
  EXPECT_EQ(w->childCount(), static_cast<int>(expected.size()) - 1) << "hidden controls are not seen";
}

TEST_F(AccessibleTest, StatesFollowTheControls) {
  // The objects are fetched once and kept through all the changes below. The states must change on
  // the objects already held, as a client would hold them.
  QAccessibleInterface* turbo = child("Turbo");
  QAccessibleInterface* modeA = child("Mode A");
  QAccessibleInterface* key = child("Previous Config: SpaceBar");
  ASSERT_TRUE(turbo && modeA && key);
  EXPECT_TRUE(turbo->state().checkable);
  EXPECT_FALSE(turbo->state().checked);
  EXPECT_TRUE(modeA->state().checked);
  // Changed on the control itself and not through an action, then read back through the object
  // fetched earlier.
  as<COptionUI>(find("optTurbo"))->selected(true);
  EXPECT_TRUE(turbo->state().checked);

  EXPECT_TRUE(key->state().focusable);
  EXPECT_FALSE(key->state().focused);
  find("btnKey")->setFocus();
  EXPECT_TRUE(key->state().focused);
  // The focused button is disabled in place. Its state has to show that without a new lookup.
  find("btnKey")->setEnabled(false);
  EXPECT_TRUE(key->state().disabled);

  QAccessibleInterface* list = child("Games");
  ASSERT_NE(list, nullptr);
  as<CListUI>(find("list"))->selectItem(1);
  EXPECT_TRUE(list->child(1)->state().selected);
  EXPECT_FALSE(list->child(0)->state().selected);
  // A list's value is the name of the item chosen in it, here the one at index 1.
  EXPECT_EQ(list->text(QAccessible::Value), "Doom");

  QAccessibleInterface* bar = child("Progress");
  ASSERT_NE(bar, nullptr);
  // The value interface is handed out for the progress bar role only. The 40 and 100 checked next
  // are the value and max attributes in the layout.
  ASSERT_NE(bar->valueInterface(), nullptr);
  EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 40);
  EXPECT_EQ(bar->valueInterface()->maximumValue().toInt(), 100);
}

TEST_F(AccessibleTest, ActionsDoWhatAClickDoesOnceTheClientsCallIsOver) {
  QAccessibleInterface* key = child("Previous Config: SpaceBar");
  QAccessibleInterface* turbo = child("Turbo");
  QAccessibleInterface* list = child("Games");
  QAccessibleInterface* combo = child("Speed class");
  ASSERT_TRUE(key && turbo && list && combo);

  key->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  // The press is queued and nothing has happened yet. Without this check an action run inside the
  // client's call would pass the rest of the test.
  EXPECT_TRUE(window.notes.empty()) << "nothing runs inside the client's call";
  runEvents();
  EXPECT_EQ(window.notes, std::vector<std::string>{"click:btnKey"});
  window.notes.clear();
  key->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
  runEvents();
  // The same button sends a different note for the menu action, which is how a right click reaches
  // the program.
  EXPECT_EQ(window.notes, std::vector<std::string>{"rclick:btnKey"}) << "as a right click does";

  window.notes.clear();
  turbo->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  runEvents();
  EXPECT_TRUE(as<COptionUI>(find("optTurbo"))->isSelected());
  // The whole vector is compared, so the order counts as well: the option changes its state first
  // and the click is reported after it.
  EXPECT_EQ(window.notes, (std::vector<std::string>{"selectchanged:optTurbo", "click:optTurbo"}));

  window.notes.clear();
  list->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  runEvents();
  EXPECT_EQ(as<CListUI>(find("list"))->getCurSel(), 1);
  // The note names the list and not the item, because the item is selected through its owner.
  EXPECT_EQ(window.notes, std::vector<std::string>{"itemselect:list"});

  // The items of a drop list can be pressed while it is closed, and the choice then shows as the
  // combo's value.
  combo->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  runEvents();
  EXPECT_EQ(as<CComboUI>(find("combo"))->getCurSel(), 1);
  EXPECT_EQ(combo->text(QAccessible::Value), "High");

  // A window whose dialog runs, or a disabled control, refuses.
  window.notes.clear();
  // The call to doAction() is accepted as before. The refusal comes when the queued action runs
  // and finds that the window takes no input.
  window.disableForOwnedModal();
  key->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  runEvents();
  EXPECT_TRUE(window.notes.empty()) << "the owner of a running dialog";
  // The window must take input again first, so that the next refusal can only be due to the
  // disabled button.
  window.enableAfterOwnedModal();
  find("btnKey")->setEnabled(false);
  key->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  runEvents();
  EXPECT_TRUE(window.notes.empty()) << "a disabled button";
}

TEST_F(AccessibleTest, AnActionOnAControlThatIsGoneDoesNothing) {
  QAccessibleInterface* list = child("Games");
  ASSERT_NE(list, nullptr);
  QAccessibleInterface* item = list->child(0);
  ASSERT_NE(item, nullptr);
  // The id is kept because the object is deleted below. Afterwards Qt can be asked about the
  // number, while the pointer may no longer be used.
  const QAccessible::Id id = QAccessible::uniqueId(item);
  // Queued while the item exists; the item is then removed before the event loop gets a turn. When
  // the action comes up its control is no longer registered, so it must be dropped.
  item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  as<CListUI>(find("list"))->removeAt(0);
  EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr) << "the object went with its control";
  runEvents();
  // Still -1, so the press did not fall on the item that moved up to index 0.
  EXPECT_EQ(as<CListUI>(find("list"))->getCurSel(), -1);
  EXPECT_TRUE(window.notes.empty());
}

// A control that draws parts of its own, as a chart does its points.
class PartsControl : public CControlUI {
 public:
  // Having parts is enough for the role to come out as a chart; nothing else is set to say so.
  std::vector<std::string> accessibleParts() const override { return {"input 0, output 5", "input 10, output 20"}; }
};

TEST_F(AccessibleTest, AChartsPointsAreItsChildrenAndGoWithIt) {
  auto* root = as<CContainerUI>(window.getPaintManager().getRoot());
  ASSERT_NE(root, nullptr);
  auto* chart = new PartsControl;
  // The test finds the chart by this name, which was given to it and is not drawn anywhere.
  chart->setAccessibleName("Hip-fire curve");
  ASSERT_TRUE(root->add(chart));
  QAccessibleInterface* iface = child("Hip-fire curve");
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::Chart);
  ASSERT_EQ(iface->childCount(), 2);
  // The second point is asked for before the first, which covers filling a slot while the one
  // before it is still empty.
  EXPECT_EQ(iface->child(1)->text(QAccessible::Name), "input 10, output 20");
  EXPECT_EQ(iface->child(1)->parent(), iface);
  EXPECT_EQ(iface->indexOfChild(iface->child(1)), 1);
  // Both ids are taken before the removal, as neither object may be touched after it.
  const QAccessible::Id chartId = QAccessible::uniqueId(iface);
  const QAccessible::Id pointId = QAccessible::uniqueId(iface->child(0));
  root->remove(chart);
  EXPECT_EQ(QAccessible::accessibleInterface(chartId), nullptr);
  // A point refers to its chart's object, so it has to be gone as well and must not stay in Qt's
  // cache.
  EXPECT_EQ(QAccessible::accessibleInterface(pointId), nullptr);
}

// The observer receives nothing but the event, so it finds the running test's vector through this
// pointer. While it is null, events are ignored.
std::vector<std::pair<QAccessible::Event, QString>>* g_events = nullptr;
void recordEvent(QAccessibleEvent* event) {
  if (g_events == nullptr) return;
  QAccessibleInterface* iface = event->accessibleInterface();
  // The name is read while the event is being delivered. Later the object may be gone, as the
  // dialog's is once it closes, or may have another name.
  g_events->emplace_back(event->type(), iface ? iface->text(QAccessible::Name) : QString());
}

TEST_F(AccessibleTest, FocusTextValueAndPageChangesAreAnnounced) {
  std::vector<std::pair<QAccessible::Event, QString>> events;
  g_events = &events;
  // Set before the first change, because without an observer or an active client the notices
  // return early and nothing would be recorded.
  accessible::testing::setEventObserver(recordEvent);
  // Clients hear of changes to the objects they have seen.
  ASSERT_NE(child("Key mapping"), nullptr);
  ASSERT_NE(child("Progress"), nullptr);
  QAccessibleInterface* steps = child("Steps");
  ASSERT_NE(steps, nullptr);
  // Looking the edit up inside its row makes its object. Without that, its new text below would
  // send no event.
  ASSERT_EQ(steps->child(0)->child(1)->text(QAccessible::Name), "Hold (ms)");

  find("btnCross")->setFocus();
  // This label is also the window's caption, so one call changes the label's name and the window's
  // title.
  find("TitleLabel")->setText("Warning");
  as<CProgressUI>(find("bar"))->setValue(70);
  // Showing a hidden control changes the tree. The notice for it waits for the event loop, and by
  // then the window is already called \"Warning\", which is the name expected with it below.
  find("lblHidden")->setVisible(true);
  find("stepHold")->setText("250");
  RecordingWindow dialog;
  // Passing an owner is what makes this window a dialog to a client.
  ASSERT_TRUE(dialog.create(&window, "TestDlg"));
  // Must come before the dialog is closed and the observer removed, or the waiting tree notice
  // would not be recorded.
  runEvents();
  dialog.systemClose();

  // Taken out before the checks, because the vector is local: an event that came after the test
  // ended would write to a vector that no longer exists.
  accessible::testing::setEventObserver(nullptr);
  g_events = nullptr;
  // Looks for one matching pair anywhere in the record, so extra events and their order do not
  // matter.
  auto has = [&](QAccessible::Event type, const QString& name) {
    return std::find(events.begin(), events.end(), std::make_pair(type, name)) != events.end();
  };
  EXPECT_TRUE(has(QAccessible::Focus, "Cross button: A"));
  EXPECT_TRUE(has(QAccessible::NameChanged, "Warning")) << "the label's new text";
  EXPECT_TRUE(has(QAccessible::ValueChanged, "Progress"));
  EXPECT_TRUE(has(QAccessible::ValueChanged, "Hold (ms)")) << "an edit's new text";
  EXPECT_TRUE(has(QAccessible::ObjectReorder, "Warning")) << "the window's controls changed";
  EXPECT_TRUE(has(QAccessible::DialogStart, QString::fromStdString(dialog.windowTitle()))) << "a dialog opened";
  EXPECT_EQ(window.getPaintManager().host()->windowTitle(), "Warning") << "the title follows its caption";
}

TEST(AccessibleTitle, AWindowIsTitledByItsCaptionElseItsName) {
  ensureApplication();
  test::useTestSkin();
  // There are two possible captions here. The one named by titlecontrol wins over TitleLabel, and
  // its outer spaces are dropped from the title.
  test::addLayout("titled_dlg.xml", R"(<Window size="200,100" titlecontrol="btnTitle">
    <VerticalLayout><Label name="btnTitle" text=" Key mapping " /><Label name="TitleLabel" text="Other" /></VerticalLayout>
  </Window>)");
  // This caption is empty, so the window has to fall back on a name. The constructor and create()
  // are given different ones, and the check below shows that the one passed to create() is used.
  test::addLayout("untitled_dlg.xml", R"(<Window size="200,100"><VerticalLayout><Label name="TitleLabel" /></VerticalLayout></Window>)");
  RecordingWindow titled("titled_dlg.xml", "KeyMapDlg");
  ASSERT_TRUE(titled.create(nullptr, "KeyMapDlg"));
  EXPECT_EQ(titled.getPaintManager().host()->windowTitle(), "Key mapping");
  RecordingWindow untitled("untitled_dlg.xml", "MainWnd");
  ASSERT_TRUE(untitled.create(nullptr, "Korvex Manager"));
  EXPECT_EQ(untitled.getPaintManager().host()->windowTitle(), "Korvex Manager");
  // Once the caption has a text it takes the title over, with no event loop turn in between.
  untitled.findControl("TitleLabel")->setText("Notification");
  EXPECT_EQ(untitled.getPaintManager().host()->windowTitle(), "Notification");
  // This test has no fixture to close its windows for it, so it closes both itself.
  titled.systemClose();
  untitled.systemClose();
}

}  // namespace
}  // namespace tk
