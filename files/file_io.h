#pragma once
// Reading and writing the manager's small fixed-size files. The result codes
// are the ones the import and export messages show, next to the system error
// number taken right after the failing call.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korvex::files {

// importFile codes; 1 is the file dialog's cancel and never comes from here.
inline constexpr int kReadOk = 0;
inline constexpr int kReadCancelled = 1;
inline constexpr int kReadCannotOpen = -1;
inline constexpr int kReadWrongSize = -2;
inline constexpr int kReadShort = -3;

// exportFile codes; 1 is the dialog's cancel.
inline constexpr int kWriteOk = 0;
inline constexpr int kWriteCancelled = 1;
inline constexpr int kWriteCannotCreate = -1;
inline constexpr int kWriteFailed = -2;
inline constexpr int kWriteShort = -3;

struct IoResult {
  int code = 0;
  int systemError = 0;  // errno of the failing call, 0 when none failed
  bool ok() const { return code == 0; }
};

// Every reader and writer below takes regular files only (a symbolic link
// is followed). A folder, FIFO, socket or device node is refused at once,
// without blocking and without opening it for reading or writing, as a file
// that cannot be opened: -1 with EISDIR for a folder, EINVAL for the others.

// Reads a file that must be exactly `expectedSize` bytes into `buffer`.
// -1 cannot open, -2 the size differs, -3 fewer bytes came, 0 the whole file.
IoResult readFileExact(const std::string& path, std::uint8_t* buffer, std::size_t expectedSize);

// Reads a whole file of at most `maxSize` bytes; a larger file gives -2.
IoResult readWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::size_t maxSize);
// Standard input's descriptor, on POSIX systems and in Windows' C runtime.
inline constexpr int kStandardInput = 0;

// The same from an open descriptor until its end (standard input of the
// command-line tools, where a pipe is what the user asked for).
IoResult readWholeStream(int fd, std::vector<std::uint8_t>& out, std::size_t maxSize);

// Writes the bytes so that the target holds either its old content or the
// whole new content: a temporary file with a short name of its own
// (".kx-XXXXXXXX.tmp") in the same folder is written, flushed to disk and
// renamed over the target. A target that exists and is not a regular file
// is refused.
// -1 the file cannot be created, -2 a write, flush or rename failed,
// -3 fewer bytes were written, 0 success.
IoResult writeFileAtomic(const std::string& path, std::span<const std::uint8_t> data);

// The folder that holds the running program, without a trailing slash.
std::string executableFolder();

// Makes standard input and output carry bytes as they are: Windows' text
// mode would write every LF as CR LF and end input at a Ctrl-Z. Nothing to
// do on POSIX systems.
void useBinaryStandardStreams();

}  // namespace korvex::files
