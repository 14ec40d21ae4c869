#pragma once
// The number edits of every page and dialog: their text read the one way
// (model::readFieldEntry) against their field's rule from the one range
// table, and the stored value written back as decimal text.

#include "model/record_bounds.h"

namespace tk {
class CEditUI;
}  // namespace tk

namespace korvex::ui {

// The edit's text read against `rule` (no number for a missing edit).
model::FieldEntry readNumberEdit(const tk::CEditUI* edit, const model::FieldRule& rule);
// The edit's value when `rule` holds it, else `stored`: what Ok hands to the
// record, so it never holds a value that a later read refuses.
long editValueWithin(const tk::CEditUI* edit, long stored, const model::FieldRule& rule);
// On leaving an edit: one holding no number, or one whose value `rule` does
// not hold, shows `stored` again; true when it did.
bool restoreUnlessHeld(tk::CEditUI* edit, long stored, const model::FieldRule& rule);
// Writes `value` into the edit as decimal text.
void showNumber(tk::CEditUI* edit, long value);

}  // namespace korvex::ui
