#include "toolkit/services.h"

#include <QClipboard>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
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

QString filterText(const std::vector<FileFilter>& filters) {
  QStringList parts;
  for (const auto& f : filters) {
    QStringList patterns;
    for (const auto& p : f.patterns) patterns << toQString(p);
    parts << QString("%1 (%2)").arg(toQString(f.description), patterns.join(' '));
  }
  return parts.join(QStringLiteral(";;"));
}

QWidget* hostOf(WindowImplBase* owner) {
  if (owner == nullptr || !owner->isCreated()) return nullptr;
  return owner->getPaintManager().host();
}

class DesktopDialogs : public DialogProvider {
 public:
  std::optional<std::string> openFile(WindowImplBase* owner, const FileDialogRequest& r) override {
    QString path = QFileDialog::getOpenFileName(hostOf(owner), toQString(r.title), toQString(r.initialFolder),
                                                filterText(r.filters));
    if (path.isEmpty()) return std::nullopt;
    return fromQString(path);
  }
  std::optional<std::string> saveFile(WindowImplBase* owner, const FileDialogRequest& r) override {
    QString start = toQString(r.initialFolder);
    if (!r.defaultName.empty()) start = start.isEmpty() ? toQString(r.defaultName)
                                                        : QDir(start).filePath(toQString(r.defaultName));
    QFileDialog::Options options;
    if (!r.confirmOverwrite) options |= QFileDialog::DontConfirmOverwrite;
    QString path =
        QFileDialog::getSaveFileName(hostOf(owner), toQString(r.title), start, filterText(r.filters), nullptr, options);
    if (path.isEmpty()) return std::nullopt;
    return fromQString(path);
  }
  bool openUrl(const std::string& url) override { return QDesktopServices::openUrl(QUrl(toQString(url))); }
};

DesktopDialogs g_desktop;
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
    if (info.suffix().isEmpty()) *path += "." + request.defaultExtension;
  }
  return path;
}

bool openUrl(const std::string& url) {
  // A link from outside must not start programs or open local files.
  QUrl u(toQString(url), QUrl::StrictMode);
  QString scheme = u.scheme().toLower();
  if (!u.isValid() || (scheme != "http" && scheme != "https" && scheme != "mailto")) return false;
  return dialogProvider()->openUrl(url);
}

bool setClipboardText(const std::string& text) {
  QClipboard* c = QGuiApplication::clipboard();
  if (c == nullptr) return false;
  c->setText(toQString(text));
  return true;
}

std::string clipboardText() {
  QClipboard* c = QGuiApplication::clipboard();
  return c ? fromQString(c->text()) : std::string();
}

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
