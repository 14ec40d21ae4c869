/*
 * Puts file dialogs, link opening, the clipboard and the cursor count behind plain functions that
 * take and return UTF-8 strings. Dialog and link calls go to the current provider, which is the Qt
 * one unless setDialogProvider has put another in its place. Rules that must hold for either
 * provider, such as the default extension and the permitted link schemes, are applied in the free
 * functions around the provider call. The provider pointer and the cursor count are globals
 * without a lock.
 */
#include "toolkit/services.h"

#include <QClipboard>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>
#include <QUrl>

#include "toolkit/detail/host_widget.h"
#include "toolkit/detail/resources.h"
#include "toolkit/window.h"

namespace tk {

using detail::fromQString;
using detail::toQString;

namespace {

}  // namespace

std::string fileFilterText(const FileFilter& filter) {
  // A description that already names its patterns ("kxc(*.kxc)") is shown
  // as it is; the dialog reads the patterns from its brackets.
  if (filter.description.find('(') != std::string::npos) return filter.description;
  std::string patterns;
  // The space goes in front of every pattern but the first: "Macros" with {"*.a", "*.b"} reads
  // "Macros (*.a *.b)".
  for (const auto& p : filter.patterns) patterns += (patterns.empty() ? "" : " ") + p;
  return filter.description + " (" + patterns + ")";
}

namespace {

// Qt's file dialog expects its filters in one string, separated by two semicolons.
QString filterText(const std::vector<FileFilter>& filters) {
  QStringList parts;
  for (const auto& f : filters) parts << toQString(fileFilterText(f));
  return parts.join(QStringLiteral(";;"));
}

// The program is dark; its file dialogs are too.
void darken(QFileDialog& dialog) {
  // The style is made once and shared, because setStyle does not take ownership and the style must
  // outlive each dialog using it. Where Qt has no such style, the dialog keeps its usual one and
  // gets only the palette.
  static QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
  if (fusion != nullptr) dialog.setStyle(fusion);
  QPalette p;
  const QColor window(0x1B, 0x1E, 0x24), base(0x12, 0x14, 0x18), text(0xE6, 0xE9, 0xEF), accent(0x2F, 0xA4, 0xFF);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, QColor(0x2A, 0x2E, 0x36));
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::Highlight, accent);
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::ToolTipBase, window);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::PlaceholderText, QColor(0x9A, 0xA3, 0xB2));
  // setColor without a group sets the colour for all groups, so the disabled shades have to come
  // after the general ones or they would be overwritten.
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x6A, 0x70, 0x7C));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x6A, 0x70, 0x7C));
  dialog.setPalette(p);
}

std::optional<std::string> runFileDialog(QFileDialog& dialog) {
  // The desktop's native dialog would ignore the style and palette set by darken.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  darken(dialog);
  // Cancelling and an accepted dialog without a selection both give nothing.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return fromQString(dialog.selectedFiles().front());
}

// Gives the dialog its parent widget. Without an owner, or before the owner's window is created,
// the dialog has no parent.
QWidget* hostOf(WindowImplBase* owner) {
  if (owner == nullptr || !owner->isCreated()) return nullptr;
  return owner->getPaintManager().host();
}

class DesktopDialogs : public DialogProvider {
 public:
  std::optional<std::string> openFile(WindowImplBase* owner, const FileDialogRequest& r) override {
    QFileDialog dialog(hostOf(owner), toQString(r.title), toQString(r.initialFolder), filterText(r.filters));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runFileDialog(dialog);
  }
  std::optional<std::string> saveFile(WindowImplBase* owner, const FileDialogRequest& r) override {
    // Folder "/tmp" and name "Game" start the dialog at "/tmp/Game"; without a folder the name
    // stands alone.
    QString start = toQString(r.initialFolder);
    if (!r.defaultName.empty()) start = start.isEmpty() ? toQString(r.defaultName)
                                                        : QDir(start).filePath(toQString(r.defaultName));
    QFileDialog dialog(hostOf(owner), toQString(r.title), start, filterText(r.filters));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!r.defaultExtension.empty()) dialog.setDefaultSuffix(toQString(r.defaultExtension));
    if (!r.confirmOverwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    return runFileDialog(dialog);
  }
  // The free openUrl has checked the scheme before it calls this.
  bool openUrl(const std::string& url) override { return QDesktopServices::openUrl(QUrl(toQString(url))); }
};

DesktopDialogs g_desktop;
// Not owned: a provider set here must stay alive until it is replaced or reset with nullptr.
DialogProvider* g_provider = nullptr;
int g_cursorCount = 0;

}  // namespace

void setDialogProvider(DialogProvider* provider) { g_provider = provider; }
DialogProvider* dialogProvider() { return g_provider ? g_provider : &g_desktop; }

std::optional<std::string> getOpenFileName(WindowImplBase* owner, const FileDialogRequest& request) {
  return dialogProvider()->openFile(owner, request);
}

std::optional<std::string> getSaveFileName(WindowImplBase* owner, const FileDialogRequest& request) {
  auto path = dialogProvider()->saveFile(owner, request);
  if (path && !request.defaultExtension.empty()) {
    QFileInfo info(toQString(*path));
    // Done here as well as in the dialog, so that any provider's answer gets the extension:
    // "/tmp/Game" becomes "/tmp/Game.kxc", while "/tmp/Game.bin" stays.
    if (info.suffix().isEmpty()) *path += "." + request.defaultExtension;
  }
  return path;
}

bool openUrl(const std::string& url) {
  // A link from outside must not start programs or open local files.
  QUrl u(toQString(url), QUrl::StrictMode);
  QString scheme = u.scheme().toLower();
  // Plain paths such as "/usr/bin/xterm" and the empty string have no scheme, so they are refused
  // too.
  if (!u.isValid() || (scheme != "http" && scheme != "https" && scheme != "mailto")) return false;
  return dialogProvider()->openUrl(url);
}

bool setClipboardText(const std::string& text) {
  QClipboard* c = QGuiApplication::clipboard();
  if (c == nullptr) return false;
  c->setText(toQString(text));
  return true;
}

// An empty result can mean an empty clipboard, one without text, or none at all.
std::string clipboardText() {
  QClipboard* c = QGuiApplication::clipboard();
  return c ? fromQString(c->text()) : std::string();
}

// Only the steps between 0 and -1 touch the real cursor. Hide, hide, show, show counts -1, -2, -1,
// 0: the first call sets the blank cursor and the last removes it, so nested hides never stack a
// second one.
int showCursor(bool show) {
  if (show) {
    ++g_cursorCount;
    if (g_cursorCount == 0 && QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
  } else {
    --g_cursorCount;
    if (g_cursorCount == -1) QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
  }
  return g_cursorCount;
}

}  // namespace tk
