#pragma once
// The file dialogs moved to ui/common/file_dialogs.h, since every page uses
// them; this name stays for code not yet moved over.
#include "ui/common/file_dialogs.h"
