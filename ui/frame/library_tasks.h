#pragma once
// The library's two roads to and from the adapter, shared by the Home page
// and the main window's close question: Save (the start-up rule, the save
// job from the dirty mask, verified by reading it back) and reading back
// what the adapter holds into the library.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvex::device {
struct LibraryBlocks;
}  // namespace korvex::device

namespace korvex::ui {

class MainFrame;

// Posted by the main window to itself when an adapter that runs normally
// (not about to be upgraded, not being upgraded) has been judged: the pages
// see it in onMessage, and the Home page loads what the adapter holds.
inline constexpr std::uint32_t kMsgAdapterReady = 0x0400 + 240;
// kMsgAdapterReady's wParam when the adapter needs nothing but its library:
// once the pages have read it the main window shows the Home page.
inline constexpr std::uintptr_t kAdapterReadyGoHome = 1;

inline constexpr char kSaveTitle[] = "Save Configuration ";  // with its trailing blank
inline constexpr char kMsgSaveOk[] = "\nSave successfully!";
inline constexpr char kMsgLibraryUnreadable[] = "What Korvex holds could not be read; Save will replace it.";
inline constexpr char kMsgSaveCutOff[] = "The last Save was cut off; Save will write it all again.";
inline constexpr char kMsgAdapterChanged[] =
    "Korvex no longer holds the library last read or saved here: another program may have written it.\n"
    "Yes: load what Korvex holds now (the changes made here are lost).\n"
    "No: save all of this library over it.";
// Asked before a Save replaces a library that could not be read.
inline constexpr char kMsgReplaceUnreadable[] =
    "What Korvex holds could not be read.\nSave replaces all of it with what the manager shows. Go on?";

enum class ReadResult;

// Save as the Home page does it; true when the blocks were
// written and verified. After a read whose blocks failed the checks it asks
// first (kMsgReplaceUnreadable), then writes all three, replacing what the
// adapter held; after a write that was cut off it writes all three as well.
// Writing only some blocks, it first makes sure the adapter still holds the
// library last read or saved here (the head chunks of the blocks it is
// known to hold); when it does not, it asks whether to load what the
// adapter holds (`reloaded` gets the read's result) or to write all three
// over it, and never writes a mix. A job that fails after its erase leaves
// the state's cut-off mark. `madeStartup` is set when the start-up rule
// marked a record. Every message has been shown.
bool saveLibrary(MainFrame& frame, bool* madeStartup = nullptr, std::optional<ReadResult>* reloaded = nullptr);

// The three blocks as the adapter holds them, read under the progress
// dialog "Reading Korvex"; null when the link failed (lastError says why).
// Blocks the library checks refuse are read once more before they are
// handed over; with `twice` (a backup) they are read twice and handed over
// only when both reads agree.
std::shared_ptr<const device::LibraryBlocks> readAdapterBlocks(MainFrame& frame, bool twice = false);

enum class ReadResult : int {
  Loaded,      // the library now holds what the adapter holds
  Unchanged,   // the adapter holds what the manager last read or wrote; the library is as it was
  Unreadable,  // the blocks failed the checks; the library is as it was
  Failed,      // the link failed (lastError says why); the library is as it was
};

// What a read found: why the blocks could not be used (Unreadable), or the
// fields a load brought into range and the library rules the records break
// (Loaded), each a plain line.
struct ReadNotes {
  std::string reason;                  // the first problem
  std::vector<std::string> problems;   // every problem, `reason` first
  std::vector<std::string> changes;
};

// Reads the three blocks under the progress dialog "Reading Korvex" and
// loads them when every check passes. `onArrival`: blocks equal to what the
// adapter is known to hold leave the library as it is (Unchanged).
ReadResult readLibrary(MainFrame& frame, ReadNotes* notes = nullptr, bool onArrival = false);

}  // namespace korvex::ui
