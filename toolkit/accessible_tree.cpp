// Roles, names and the flat tree of toolkit/accessible.h. Plain C++: the Qt
// objects over it live in accessible_objects.cpp.

#include <string_view>

#include "toolkit/accessible.h"
#include "toolkit/containers.h"
#include "toolkit/controls.h"
#include "toolkit/edit.h"
#include "toolkit/list.h"
#include "toolkit/manager.h"

namespace tk::accessible {

namespace {

std::string trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  // Line breaks and runs of blanks inside a text read as one blank.
  std::string out;
  for (char c : s.substr(first, last - first + 1)) {
    const bool blank = c == ' ' || c == '\r' || c == '\n' || c == '\t';
    if (blank && !out.empty() && out.back() == ' ') continue;
    out.push_back(blank ? ' ' : c);
  }
  return out;
}

bool isListItem(CControlUI* c) { return c->getInterface("ListItem") != nullptr; }
bool isListOwner(CControlUI* c) { return c->getInterface("IListOwner") != nullptr; }

// The controls a person works; inside a list item these stand on their own,
// the rest make up the item's name.
bool isInteractive(Role role) {
  return role == Role::PushButton || role == Role::CheckBox || role == Role::RadioButton || role == Role::Edit ||
         role == Role::ComboBox;
}

bool insideListItem(CControlUI* c) {
  for (CControlUI* p = c->getParent(); p != nullptr; p = p->getParent())
    if (isListItem(p)) return true;
  return false;
}

// The texts an item shows, in layout order (a drop list inside it shows its
// choice).
void collectTexts(CControlUI* c, std::vector<std::string>& out) {
  if (!c->isVisible()) return;
  if (as<CComboUI>(c) == nullptr && as<CContainerUI>(c) != nullptr) {
    auto* box = as<CContainerUI>(c);
    for (int i = 0; i < box->getCount(); ++i) collectTexts(box->getItemAt(i), out);
    return;
  }
  std::string text = trimmed(c->getText());
  // A picture given a name shows it; a control a person works shows only its text.
  if (text.empty() && !isInteractive(roleOf(c))) text = trimmed(c->getAccessibleName());
  if (!text.empty()) out.push_back(std::move(text));
}

// Texts joined by commas, a caption ending in a colon joined to what follows
// it: "Name: New Macro, Mode: Once per press".
std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) {
    if (!out.empty()) out += out.back() == ':' ? " " : ", ";
    out += t;
  }
  return out;
}

// What the control itself shows, as words.
std::string shownText(CControlUI* c, Role role) {
  switch (role) {
    case Role::Edit:
    case Role::ComboBox:  // its choice is its value
    case Role::ProgressBar:
    case Role::Chart:
    case Role::List: return {};
    case Role::ListItem: {
      if (!as<CContainerUI>(c)) return trimmed(c->getText());
      std::vector<std::string> texts;
      collectTexts(c, texts);
      return joined(texts);
    }
    default: return trimmed(c->getText());
  }
}

// A label's text as a name: "Name:" names "Name".
std::string withoutColon(std::string text) {
  if (text.size() > 1 && text.back() == ':') text.pop_back();
  return trimmed(text);
}

// The text of the nearest label before `c` among its siblings.
std::string labelBefore(CControlUI* c) {
  auto* box = as<CContainerUI>(c->getParent());
  if (box == nullptr) return {};
  for (int i = box->getItemIndex(c) - 1; i >= 0; --i) {
    CControlUI* sibling = box->getItemAt(i);
    if (!sibling->isVisible()) continue;
    if (as<CLabelUI>(sibling) && !as<CButtonUI>(sibling) && !as<CProgressUI>(sibling)) {
      std::string text = withoutColon(trimmed(sibling->getText()));
      if (!text.empty()) return text;
    }
  }
  return {};
}

// A label ending in a colon right before a control in its row names it
// ("Previous Config:" before a key button).
std::string colonLabelBefore(CControlUI* c) {
  auto* box = as<CContainerUI>(c->getParent());
  if (box == nullptr) return {};
  for (int i = box->getItemIndex(c) - 1; i >= 0; --i) {
    CControlUI* sibling = box->getItemAt(i);
    if (!sibling->isVisible()) continue;
    if (!as<CLabelUI>(sibling) || as<CButtonUI>(sibling) || as<CProgressUI>(sibling)) return {};
    std::string text = trimmed(sibling->getText());
    if (text.size() < 2 || text.back() != ':') return {};
    return withoutColon(std::move(text));
  }
  return {};
}

bool takesLabelBefore(Role role) {
  return role == Role::Edit || role == Role::ComboBox || role == Role::ProgressBar || role == Role::Chart ||
         role == Role::List;
}

std::string combined(const std::string& lead, const std::string& own, Role role) {
  if (own.empty() || (role != Role::PushButton)) return lead;
  return lead + ": " + own;
}

// The shown controls below `c` a screen reader sees as children of the
// window (or, with `onlyInteractive`, of a list item).
void collect(CControlUI* c, std::vector<CControlUI*>& out, bool onlyInteractive) {
  if (!c->isVisible()) return;
  const Role role = roleOf(c);
  if (role != Role::Hidden && (!onlyInteractive || isInteractive(role))) {
    out.push_back(c);
    return;
  }
  if (role == Role::ComboBox || role == Role::List || role == Role::ListItem) return;
  if (auto* box = as<CContainerUI>(c))
    for (int i = 0; i < box->getCount(); ++i) collect(box->getItemAt(i), out, onlyInteractive);
}

}  // namespace

Role roleOf(CControlUI* c) {
  if (c == nullptr) return Role::Hidden;
  if (isListItem(c)) return Role::ListItem;
  if (as<CComboUI>(c)) return Role::ComboBox;
  if (isListOwner(c)) return Role::List;
  if (as<CEditUI>(c)) return Role::Edit;
  if (auto* option = as<COptionUI>(c)) return option->getGroup().empty() ? Role::CheckBox : Role::RadioButton;
  if (as<CButtonUI>(c)) return Role::PushButton;
  if (as<CProgressUI>(c)) return Role::ProgressBar;
  if (!c->accessibleParts().empty()) return Role::Chart;
  if (as<CContainerUI>(c)) return Role::Hidden;
  if (as<CLabelUI>(c)) return trimmed(c->getText()).empty() && c->getAccessibleName().empty() ? Role::Hidden
                                                                                                : Role::Label;
  if (!c->getAccessibleName().empty() || !c->getToolTip().empty()) return Role::Graphic;
  return Role::Hidden;
}

std::string nameOf(CControlUI* c) {
  if (c == nullptr) return {};
  const Role role = roleOf(c);
  const std::string own = shownText(c, role);
  if (std::string given = trimmed(c->getAccessibleName()); !given.empty()) return combined(given, own, role);
  if (!c->getAccessibleLabel().empty() && c->getManager() != nullptr) {
    if (CControlUI* label = c->getManager()->findControl(c->getAccessibleLabel())) {
      if (std::string lead = withoutColon(trimmed(label->getText())); !lead.empty()) return combined(lead, own, role);
    }
  }
  if (role == Role::PushButton || role == Role::CheckBox) {
    if (std::string lead = colonLabelBefore(c); !lead.empty()) return own.empty() ? lead : lead + ": " + own;
  }
  if (!own.empty()) return own;
  if (takesLabelBefore(role)) {
    if (std::string lead = labelBefore(c); !lead.empty()) return lead;
  }
  return trimmed(c->getToolTip());
}

std::string descriptionOf(CControlUI* c) {
  if (c == nullptr) return {};
  if (std::string given = trimmed(c->getAccessibleDescription()); !given.empty()) return given;
  std::string tip = trimmed(c->getToolTip());
  if (tip.empty() || tip == nameOf(c)) return {};
  return tip;
}

std::vector<CControlUI*> childrenOf(CControlUI* c) {
  std::vector<CControlUI*> out;
  if (c == nullptr) return out;
  const Role role = roleOf(c);
  auto* box = as<CContainerUI>(c);
  if (box == nullptr) return out;
  if (role == Role::ListItem) {
    for (int i = 0; i < box->getCount(); ++i) collect(box->getItemAt(i), out, true);
    return out;
  }
  if (role != Role::List && role != Role::ComboBox) return out;
  for (int i = 0; i < box->getCount(); ++i) {
    CControlUI* item = box->getItemAt(i);
    // A drop list's choices are reachable while it is closed, as in a
    // native drop list.
    if (isListItem(item) && (role == Role::ComboBox || item->isVisible())) out.push_back(item);
  }
  return out;
}

std::vector<CControlUI*> windowChildren(CControlUI* root) {
  std::vector<CControlUI*> out;
  if (root != nullptr) collect(root, out, false);
  return out;
}

CControlUI* accessibleParent(CControlUI* c) {
  if (c == nullptr) return nullptr;
  for (CControlUI* p = c->getParent(); p != nullptr; p = p->getParent()) {
    const Role role = roleOf(p);
    if (role == Role::List || role == Role::ComboBox || role == Role::ListItem) return p;
  }
  return nullptr;
}

CControlUI* visibleAncestor(CControlUI* c) {
  for (; c != nullptr; c = c->getParent()) {
    const Role role = roleOf(c);
    if (role == Role::Hidden) continue;
    // Inside a list item only the controls a person works stand on their own.
    if (!isInteractive(role) && role != Role::ListItem && insideListItem(c)) continue;
    return c;
  }
  return nullptr;
}

}  // namespace tk::accessible
