#pragma once
// The version triples under the names the device layer's code uses.

#include "base/version.h"

namespace korvex::device {

using korvex::compareVersion;
using korvex::kVersionEqual;
using korvex::kVersionNewer;
using korvex::kVersionOlder;
using korvex::parseVersion;
using korvex::Version;
using korvex::versionText;

}  // namespace korvex::device
