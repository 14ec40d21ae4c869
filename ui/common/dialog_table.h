#pragma once
// The one way a page opens its dialogs: a row per dialog, the name of the
// button that opens it and the function that runs it on what the page
// hands over (`Context`). A page fills its table in its constructor, one
// row per dialog; tests put their own openers in. A row without an opener
// leaves its button disabled, and a button without a row opens nothing.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::ui {

template <class Context>
class DialogTable {
 public:
  // Runs the dialog and gives its result (tk::IDOK to keep its changes).
  using Opener = std::function<int(Context&)>;

  // Adds the row of `button` after the others, or gives its row a new opener.
  void set(std::string_view button, Opener open) {
    for (Row& row : rows_) {
      if (row.button == button) {
        row.open = std::move(open);
        return;
      }
    }
    rows_.push_back({std::string(button), std::move(open)});
  }

  // The opener of `button`; nullptr when it has no row or no opener.
  const Opener* find(std::string_view button) const {
    for (const Row& row : rows_) {
      if (row.button == button) return row.open ? &row.open : nullptr;
    }
    return nullptr;
  }

  bool hasRow(std::string_view button) const {
    for (const Row& row : rows_) {
      if (row.button == button) return true;
    }
    return false;
  }

  // The buttons, in the order of their rows.
  std::vector<std::string_view> buttons() const {
    std::vector<std::string_view> names;
    for (const Row& row : rows_) names.push_back(row.button);
    return names;
  }

 private:
  struct Row {
    std::string button;
    Opener open;
  };
  std::vector<Row> rows_;
};

}  // namespace korvex::ui
