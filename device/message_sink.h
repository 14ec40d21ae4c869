#pragma once
// The sink the link posts its answers to (base/message_sink.h), under the
// names the device layer's code uses.

#include "base/message_sink.h"

namespace korvex::device {

using korvex::kNoWindow;
using korvex::MessageSink;
using korvex::WindowId;

}  // namespace korvex::device
