/*
 * Turns layout XML into a tree of controls. A builder first parses the text into a document it
 * keeps, then build() walks that document: Window attributes and fonts go to the paint manager,
 * and elements become controls through buildControl, which calls itself for children. Faults on
 * the way go to layoutError, which either throws or records the message and returns, so code after
 * a report has to work in both modes. The policy, the table of registered classes and the list of
 * reported faults are shared by all builders.
 */
#include "toolkit/builder.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <map>
#include <mutex>
#include <pugixml.hpp>
#include <set>

#include "toolkit/containers.h"
#include "toolkit/controls.h"
#include "toolkit/detail/attr_helpers.h"
#include "toolkit/edit.h"
#include "toolkit/list.h"
#include "toolkit/manager.h"
#include "toolkit/skin_archive.h"

namespace tk {

namespace {

#ifdef NDEBUG
// Release builds note a layout fault and go on with what can be built; builds without NDEBUG stop
// at the first one with an exception.
LayoutErrorPolicy g_policy = LayoutErrorPolicy::Report;
#else
LayoutErrorPolicy g_policy = LayoutErrorPolicy::Throw;
#endif
// Guards g_reported alone; g_policy and the class table are used without it.
std::mutex g_reportMutex;
std::vector<std::string> g_reported;

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string lowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A static inside the function is made on first use, so a class can be registered from another
// source file's static initialiser whatever the initialisation order. Keys are lower case, which
// makes element names match in any case.
std::map<std::string, ControlFactory>& controlClasses() {
  static std::map<std::string, ControlFactory> classes;
  return classes;
}

}  // namespace

// Registering a name again replaces its factory, and an empty factory removes the entry.
void registerControlClass(std::string_view className, ControlFactory factory) {
  if (factory) {
    controlClasses()[lowerCase(className)] = std::move(factory);
  } else {
    controlClasses().erase(lowerCase(className));
  }
}

CControlUI* createRegisteredControl(std::string_view className) {
  const auto& classes = controlClasses();
  const auto it = classes.find(lowerCase(className));
  return it != classes.end() ? it->second() : nullptr;
}

void setLayoutErrorPolicy(LayoutErrorPolicy policy) { g_policy = policy; }
LayoutErrorPolicy layoutErrorPolicy() { return g_policy; }

std::vector<std::string> reportedLayoutErrors() {
  std::lock_guard lock(g_reportMutex);
  return g_reported;
}
void clearReportedLayoutErrors() {
  std::lock_guard lock(g_reportMutex);
  g_reported.clear();
}

namespace detail {
// Throws or reports once, by the policy.
void layoutError(const std::string& message) {
  // A thrown fault is not recorded, so reportedLayoutErrors() lists only those met under the
  // Report policy.
  if (g_policy == LayoutErrorPolicy::Throw) throw LayoutError(message);
  std::lock_guard lock(g_reportMutex);
  // The whole message is compared. A layout built ten times with the same fault prints it once,
  // until clearReportedLayoutErrors() empties the list.
  if (std::find(g_reported.begin(), g_reported.end(), message) != g_reported.end()) return;
  g_reported.push_back(message);
  std::cerr << "korvex: " << message << '\n';
}
}  // namespace detail

void layoutFault(const std::string& message) { detail::layoutError(message); }

// Names match in any case. The caller owns the new control; null means the name is no stock
// element, and reporting that is left to the caller.
CControlUI* createStockControl(std::string_view n) {
  if (iequals(n, "Control")) return new CControlUI();
  if (iequals(n, "Container")) return new CContainerUI();
  if (iequals(n, "VerticalLayout")) return new CVerticalLayoutUI();
  if (iequals(n, "HorizontalLayout")) return new CHorizontalLayoutUI();
  if (iequals(n, "TileLayout")) return new CTileLayoutUI();
  if (iequals(n, "TabLayout")) return new CTabLayoutUI();
  if (iequals(n, "Label")) return new CLabelUI();
  if (iequals(n, "Text")) return new CTextUI();
  if (iequals(n, "Button")) return new CButtonUI();
  if (iequals(n, "Option") || iequals(n, "CheckBox")) return new COptionUI();
  if (iequals(n, "Edit")) return new CEditUI();
  if (iequals(n, "RichEdit")) return new CRichEditUI();
  if (iequals(n, "Combo")) return new CComboUI();
  if (iequals(n, "List")) return new CListUI();
  if (iequals(n, "ListLabelElement")) return new CListLabelElementUI();
  if (iequals(n, "ListContainerElement")) return new CListContainerElementUI();
  if (iequals(n, "Progress")) return new CProgressUI();
  return nullptr;
}

// The parsed document and the state needed to report on it. The text is kept beside the document
// because line numbers are counted in it, and the build methods are const, so one parsed layout
// can be built many times.
struct CDialogBuilder::Impl {
  pugi::xml_document doc;
  std::string text;
  std::string file;
  bool loaded = false;

  int lineOf(const pugi::xml_node& node) const {
    std::ptrdiff_t offset = node.offset_debug();
    if (offset < 0 || static_cast<std::size_t>(offset) > text.size()) return 0;
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
  }

  std::string describe(const pugi::xml_node& node) const {
    std::string d = "<" + std::string(node.name());
    if (auto a = node.attribute("name")) d += " name=\"" + std::string(a.value()) + "\"";
    d += ">";
    int line = lineOf(node);
    if (line > 0) d += " (line " + std::to_string(line) + ")";
    return d;
  }

  void error(const pugi::xml_node& node, const std::string& what) const {
    detail::layoutError("layout " + file + ", element " + describe(node) + ": " + what);
  }

  bool parse(std::string_view xml, std::string_view label) {
    file = std::string(label);
    text = std::string(xml);
    // The encoding is given outright, so pugixml does not guess it, and node offsets count bytes
    // of the same UTF-8 text that lineOf() searches.
    pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!r) {
      // The error offset is capped at the text's length to keep the count inside the string.
      int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + std::min<std::ptrdiff_t>(
                                                                              r.offset, static_cast<std::ptrdiff_t>(text.size())),
                                                 '\n'));
      detail::layoutError("layout " + file + " is not well-formed XML (line " + std::to_string(line) +
                          "): " + r.description());
      loaded = false;
      return false;
    }
    loaded = true;
    return true;
  }

  // Without a target the values go to a scratch manager, so a layout is checked just as strictly
  // when nobody wants its window settings. Attribute names must match exactly here, unlike element
  // names. They apply in document order, so if a fault throws, those before it are already set.
  void applyWindow(const pugi::xml_node& node, CPaintManagerUI* target) const {
    CPaintManagerUI scratch;
    CPaintManagerUI& pm = target ? *target : scratch;
    for (pugi::xml_attribute a : node.attributes()) {
      std::string_view n = a.name();
      std::string_view v = a.value();
      bool ok = true;
      if (n == "size") {
        auto s = parseSize(v);
        // The setter runs only on a parsed value; a malformed one leaves the manager's setting as
        // it was.
        if ((ok = s.has_value())) pm.setInitSize(*s);
      } else if (n == "mininfo") {
        auto s = parseSize(v);
        if ((ok = s.has_value())) pm.setMinInfo(*s);
      } else if (n == "maxinfo") {
        auto s = parseSize(v);
        if ((ok = s.has_value())) pm.setMaxInfo(*s);
      } else if (n == "caption") {
        auto r = parseRect(v);
        if ((ok = r.has_value())) pm.setCaptionRect(*r);
      } else if (n == "sizebox") {
        auto r = parseRect(v);
        if ((ok = r.has_value())) pm.setSizeBox(*r);
      } else if (n == "roundcorner") {
        // Accepted as "w,h" or "l,t,r,b" and checked for form, but not passed to the manager.
        ok = parseSize(v).has_value() || parseRect(v).has_value();
      } else if (n == "defaultfontcolor") {
        auto c = parseColor(v);
        if ((ok = c.has_value())) pm.setDefaultFontColor(*c);
      } else if (n == "disabledfontcolor") {
        auto c = parseColor(v);
        if ((ok = c.has_value())) pm.setDefaultDisabledColor(*c);
      } else if (n == "focusringcolor") {
        auto c = parseColor(v);
        if ((ok = c.has_value())) pm.setFocusRingColor(*c);
      } else if (n == "defaultbutton") {
        pm.setDefaultButton(std::string(v));
      } else if (n == "titlecontrol") {
        pm.setTitleControl(std::string(v));
      } else if (n == "showdirty" || n == "bktrans") {
        // Checked as a boolean, with no effect on the manager.
        ok = parseBool(v).has_value();
      } else {
        error(node, "unknown attribute '" + std::string(n) + "'");
        continue;
      }
      if (!ok) error(node, "malformed value '" + std::string(v) + "' of attribute '" + std::string(n) + "'");
    }
  }

  // A font without an id takes the number after the previous font's. Three fonts with no id, id 5
  // and no id get 0, 5 and 6. A font with a malformed attribute is still registered under the
  // Report policy, with the default for that field.
  void applyFont(const pugi::xml_node& node, CPaintManagerUI* target, int& nextIndex) const {
    CPaintManagerUI scratch;
    CPaintManagerUI& pm = target ? *target : scratch;
    TFontInfo f;
    int id = nextIndex;
    bool isDefault = false;
    for (pugi::xml_attribute a : node.attributes()) {
      std::string_view n = a.name();
      std::string_view v = a.value();
      bool ok = true;
      if (n == "id") {
        auto i = parseInt(v);
        if ((ok = i && *i >= 0)) id = *i;
      } else if (n == "name") {
        f.name = std::string(v);
      } else if (n == "size") {
        auto i = parseInt(v);
        if ((ok = i && *i > 0)) f.size = *i;
      } else if (n == "bold" || n == "underline" || n == "italic" || n == "default") {
        auto b = parseBool(v);
        if ((ok = b.has_value())) {
          if (n == "bold") f.bold = *b;
          if (n == "underline") f.underline = *b;
          if (n == "italic") f.italic = *b;
          if (n == "default") isDefault = *b;
        }
      } else {
        error(node, "unknown attribute '" + std::string(n) + "'");
        continue;
      }
      if (!ok) error(node, "malformed value '" + std::string(v) + "' of attribute '" + std::string(n) + "'");
    }
    if (node.first_child().type() == pugi::node_element) error(node, "a Font holds no elements");
    // This must come before setFont, which is handed f by move.
    if (isDefault) pm.setDefaultFont(f);
    pm.setFont(id, std::move(f));
    nextIndex = id + 1;
  }

  // Builds one element with everything below it and gives the caller ownership. The callback is
  // asked first, then the registered classes, then the stock ones, so a program can replace a
  // stock control by using its name. An unknown element gives null, and its children are not
  // visited.
  CControlUI* buildControl(const pugi::xml_node& node, IDialogBuilderCallback* cb) const {
    std::string_view name = node.name();
    CControlUI* control = cb ? cb->createControl(name) : nullptr;
    if (control == nullptr) control = createRegisteredControl(name);
    if (control == nullptr) control = createStockControl(name);
    if (control == nullptr) {
      error(node, "unknown element");
      return nullptr;
    }
    try {
      for (pugi::xml_attribute a : node.attributes()) {
        // Under the Report policy a bad attribute costs only itself; the control stays and the
        // next attribute is tried.
        AttrResult r = control->setAttribute(a.name(), a.value());
        if (r.kind == AttrResult::Unknown)
          error(node, "unknown attribute '" + std::string(a.name()) + "'");
        else if (r.kind == AttrResult::BadValue)
          error(node, "malformed value '" + std::string(a.value()) + "' of attribute '" + std::string(a.name()) +
                          "': " + r.message);
      }
      auto* container = static_cast<CContainerUI*>(control->getInterface("Container"));
      for (pugi::xml_node child : node.children()) {
        // Text between elements also appears as child nodes and is passed over.
        if (child.type() != pugi::node_element) continue;
        if (container == nullptr) {
          error(child, "its parent <" + std::string(name) + "> holds no controls");
          continue;
        }
        CControlUI* c = buildControl(child, cb);
        // A child the container refuses still belongs to this method.
        if (c != nullptr && !container->add(c)) delete c;
      }
    } catch (...) {
      // A fault that throws, here or in a nested element, leaves through this point. Each level of
      // the recursion deletes its own unfinished control, which its parent has not been given yet.
      delete control;
      throw;
    }
    return control;
  }

  // Builds from the parsed document and, if parent is given, adds the result to it. Null means
  // that nothing was built or attached and the caller has nothing to delete.
  CControlUI* build(IDialogBuilderCallback* cb, CPaintManagerUI* pm, CControlUI* parent) const {
    if (!loaded) return nullptr;
    pugi::xml_node root = doc.document_element();
    if (!root) {
      detail::layoutError("layout " + file + " has no root element");
      return nullptr;
    }
    CControlUI* result = nullptr;
    // Any other root element is taken as a control itself, so a fragment without window settings
    // or fonts can be built too.
    if (std::string_view(root.name()) == "Window") {
      applyWindow(root, pm);
      // Runs across all fonts of the Window, so that those without an id are numbered in order.
      int fontIndex = 0;
      for (pugi::xml_node child : root.children()) {
        if (child.type() != pugi::node_element) continue;
        std::string_view n = child.name();
        if (n == "Font") {
          applyFont(child, pm, fontIndex);
          continue;
        }
        // An element that could not be built leaves result null, so the next one may still become
        // the root.
        if (result != nullptr) {
          error(child, "a Window holds one root control");
          continue;
        }
        result = buildControl(child, cb);
      }
      if (result == nullptr) {
        error(root, "the Window holds no control");
        return nullptr;
      }
    } else {
      result = buildControl(root, cb);
      if (result == nullptr) return nullptr;
    }
    if (parent != nullptr) {
      auto* container = static_cast<CContainerUI*>(parent->getInterface("Container"));
      // A parent that is no container, or that refuses the tree, gets no layout fault; the null
      // result is the only sign.
      if (container == nullptr || !container->add(result)) {
        delete result;
        return nullptr;
      }
    }
    return result;
  }
};

CDialogBuilder::CDialogBuilder() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
CDialogBuilder::~CDialogBuilder() = default;

bool CDialogBuilder::isLoaded() const { return impl_->loaded; }

CControlUI* CDialogBuilder::create(std::string_view fileName, CPaintManagerUI* manager,
                                   IDialogBuilderCallback* callback, CControlUI* parent) {
  // Once a layout is loaded, fileName is no longer looked at: later calls build the same document
  // again without reading the skin.
  if (!impl_->loaded) {
    auto text = readSkinText(fileName);
    if (!text) {
      impl_->file = std::string(fileName);
      detail::layoutError("layout " + std::string(fileName) + " is not in the skin");
      return nullptr;
    }
    if (!impl_->parse(*text, fileName)) return nullptr;
  }
  return impl_->build(callback, manager, parent);
}

// Builds what an earlier call loaded, and gives null if nothing has been loaded.
CControlUI* CDialogBuilder::create(IDialogBuilderCallback* callback, CPaintManagerUI* manager, CControlUI* parent) {
  return impl_->build(callback, manager, parent);
}

CControlUI* CDialogBuilder::createFromText(std::string_view xml, std::string_view fileLabel,
                                           CPaintManagerUI* manager, IDialogBuilderCallback* callback,
                                           CControlUI* parent) {
  // Parses on every call, replacing the document held before, so the create() calls that follow
  // build from this text.
  if (!impl_->parse(xml, fileLabel)) return nullptr;
  return impl_->build(callback, manager, parent);
}

}  // namespace tk
