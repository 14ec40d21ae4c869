#include "ui/common/clipboard.h"

#include "model/text_codec.h"
#include "toolkit/services.h"

namespace korvex::ui {

bool copyTextToClipboard(const std::string& text, tk::WindowImplBase* /*owner*/) {
  // The clipboard holds the text as the process's 8-bit character set has
  // it; going through that set and back gives its replacement characters.
  return tk::setClipboardText(model::fromRecordText(model::toRecordText(text)));
}

}  // namespace korvex::ui
