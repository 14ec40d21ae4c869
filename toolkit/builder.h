#pragma once
// The layout builder. One layout language serves every window: a root
// <Window> element (size, mininfo, maxinfo, caption, sizebox, roundcorner,
// defaultfontcolor, disabledfontcolor, and <Font> children with id, name,
// size, bold, underline, italic) holding one control element. Item layouts
// may have a control element as their root.
//
// For each element the window's control factory is asked first (class name
// compared as the factory likes); when it gives nothing, the control classes
// registered for every window (registerControlClass, names compared without
// regard to case), then the toolkit's own kinds.
// An unknown element, unknown attribute or malformed value is an error that
// names the layout file and the element. With LayoutErrorPolicy::Throw
// (debug and test builds) it throws LayoutError; with Report (release) it
// is written to the error output once and the attribute or element is
// skipped.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/control.h"

namespace tk {

class CPaintManagerUI;

class IDialogBuilderCallback {
 public:
  virtual ~IDialogBuilderCallback() = default;
  virtual CControlUI* createControl(std::string_view className) = 0;
};

class LayoutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class LayoutErrorPolicy { Throw, Report };
void setLayoutErrorPolicy(LayoutErrorPolicy policy);
LayoutErrorPolicy layoutErrorPolicy();
// A fault in how a window's layout and its code fit together (a control
// the code needs and the layout lacks, two handlers for one notification):
// thrown as LayoutError or reported once, by the policy.
void layoutFault(const std::string& message);
// Errors reported under the Report policy, each once.
std::vector<std::string> reportedLayoutErrors();
void clearReportedLayoutErrors();

// Builds one of the toolkit's own control kinds by element name
// ("Button", "VerticalLayout", ...); nullptr for an unknown name.
CControlUI* createStockControl(std::string_view elementName);

// The program's own control classes, known to every window's layouts
// ("ListCtrl", "MyProgress", "Chart"). Registering a name again replaces its
// factory; a null factory removes the name. UI thread only.
using ControlFactory = std::function<CControlUI*()>;
void registerControlClass(std::string_view className, ControlFactory factory);
// The registered class's new control, or nullptr for a name nobody registered.
CControlUI* createRegisteredControl(std::string_view className);

class CDialogBuilder {
 public:
  CDialogBuilder();
  ~CDialogBuilder();
  CDialogBuilder(const CDialogBuilder&) = delete;
  CDialogBuilder& operator=(const CDialogBuilder&) = delete;

  // Parses `fileName` from the skin (readSkinFile) on the first call and
  // builds the tree; later calls build again from the parsed form. With a
  // manager, a <Window> root's attributes and fonts go to the manager.
  // Returns the root control (owned by the caller, or by `parent` when
  // given, which the control is added to), or nullptr on failure.
  CControlUI* create(std::string_view fileName, CPaintManagerUI* manager = nullptr,
                     IDialogBuilderCallback* callback = nullptr, CControlUI* parent = nullptr);
  // Builds again from the layout parsed before.
  CControlUI* create(IDialogBuilderCallback* callback = nullptr, CPaintManagerUI* manager = nullptr,
                     CControlUI* parent = nullptr);
  // Parses layout text directly; `fileLabel` names it in error messages.
  CControlUI* createFromText(std::string_view xml, std::string_view fileLabel, CPaintManagerUI* manager = nullptr,
                             IDialogBuilderCallback* callback = nullptr, CControlUI* parent = nullptr);
  bool isLoaded() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tk
