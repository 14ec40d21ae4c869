#pragma once
// One plain sentence for the player under a message that carries a raw
// failure code: the link's failure texts in the "USB Error" box
// ("OpenDevice(13)", "ReadFlash:Read(1,258)": the code is the last number in
// the brackets) and the file failures "[Error Code:-1,2]" of imports and
// exports. Every sentence the program shows for a code is in this one table.

#include <span>
#include <string>
#include <string_view>

namespace korvex::ui {

// The sentence for a failure text of the adapter link; empty when the text
// carries no code.
std::string linkFailureSentence(std::string_view failureText);

// The sentence for an import or export message with "[Error Code:a,b]";
// empty for any other message.
std::string fileFailureSentence(std::string_view message);

// The codes the adapter link produces: its own (-1 to -4, 258) and the
// system errors its transports can meet.
std::span<const int> linkFailureCodes();
// The sentence for one link code; a system error outside the table gets a
// general one naming the system's own text.
std::string linkCodeSentence(int code);

}  // namespace korvex::ui
