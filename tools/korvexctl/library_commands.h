#pragma once
// korvexctl backup and restore: the adapter's library to a .kxb file and
// back, through the manager's own worker tasks (ReadLibraryTwice, and
// ReadLibraryHeads with WriteJob and its read-back).
//
// Which adapters take part: only one whose device information was read
// and whose verdict says it runs normally, i.e. Unsupported or NeedsUpgrade
// (an adapter on an older boot loader still holds the library its players
// built, and a backup before the upgrade formats it is worth having). Never
// one in its own upgrade (ResumeUpgrade), one whose information is damaged
// or one in another work mode; and never one whose library sectors hold the
// images of a prepared upgrade that waits for its re-plug, since a restore
// would overwrite them.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/korvexctl/ctl_session.h"

namespace korvex::ctl {

// The first adapter as readFirstAdapter judged it.
struct Judged {
  bool usbError = false;
  std::uint32_t verdict = 0;
};

// Reads and checks a backup file; false (with a message on stderr) when it
// cannot be read or is refused.
bool readBackup(const std::string& path, std::vector<std::uint8_t>& image);

// Exit codes: 0 done, 1 refused or failed (with a message on stderr).
int backupLibrary(Session& session, const Judged& adapter, const std::string& path);
int restoreLibrary(Session& session, const Judged& adapter, const std::vector<std::uint8_t>& image);

}  // namespace korvex::ctl
