#pragma once
// What a virtual adapter's marker file holds on Windows: the name of the
// adapter's message-mode named pipe, "\\.\pipe\korvex-<file name>-<random>".
// Pipe names are machine-wide, so the random part (read only from the
// user's own folder) keeps another user from posing as the adapter.

#include <optional>
#include <string>

namespace korvex::platform {

inline constexpr char kVirtualPipePrefix[] = "\\\\.\\pipe\\korvex-";

// The pipe named by the marker file at `markerPath`, or nothing when the
// file is missing or does not hold a pipe name of ours.
std::optional<std::wstring> readVirtualMarker(const std::string& markerPath);

enum class MarkerProbe {
  Live,     // the pipe it names is served
  Dead,     // the pipe is gone: its simulator was killed
  Foreign,  // missing, or not a marker of ours
};
MarkerProbe probeVirtualMarker(const std::string& markerPath);

}  // namespace korvex::platform
