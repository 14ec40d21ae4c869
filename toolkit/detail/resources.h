#pragma once
// Qt-side resources shared by every window: the resolved font faces and the
// picture cache (pictures are read from the skin once and kept).

#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

#include "toolkit/manager.h"

namespace tk::detail {

QString toQString(std::string_view s);
std::string fromQString(const QString& s);

// The faces to try in order: the one the layouts name, CJK-capable sans
// faces, DejaVu Sans; Qt uses the first one installed.
QStringList fontFamilies(const std::string& requested);
QFont qtFont(const TFontInfo& info);
QColor qtColor(ARGB c);
QColor qtOpaque(ARGB c);

// The picture named by `file` (found in the skin), or nullptr. A picture
// that cannot be read is reported once.
const QImage* loadImage(const std::string& file);
// The picture drawn at twice the size for HiDPI screens ("x@2x.png" beside
// "x.png"), or nullptr when the skin has none; its absence is no error.
const QImage* loadDoubleImage(const std::string& file);
void clearImageCache();

}  // namespace tk::detail
