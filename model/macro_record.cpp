/*
 * Reads and writes the two name fields of a macro record through the shared field helpers, each
 * call passing the size of its own field.
 */
#include "model/macro_record.h"

#include "model/text_codec.h"

namespace korvex::model {

std::string_view MacroRecord::macroNameText() const { return fieldText(macroName, kMacroNameBytes); }
std::string_view MacroRecord::ownerNameText() const { return fieldText(ownerName, kNameBytes); }
void MacroRecord::setMacroNameText(std::string_view text) { copyToField(macroName, kMacroNameBytes, text); }
void MacroRecord::setOwnerNameText(std::string_view text) { copyToField(ownerName, kNameBytes, text); }

}  // namespace korvex::model
