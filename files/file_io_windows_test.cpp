// The Windows file layer: the same result codes as on POSIX systems, binary
// bytes, names beyond the ANSI code page, and a replace that works when the
// target already exists.
#include <fcntl.h>
#include <io.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "files/file_io.h"

namespace korvex::files {
namespace {

namespace fs = std::filesystem;

// Gives each test its own folder under the system's temporary folder, so entries() can count what
// a write left behind. The helpers reach the files through std::filesystem and std::fstream, which
// checks the code under test by another route.
class FileIo : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("korvex_files_io_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(GetTickCount64()));
    // create_directories returns true only when it made something, so a folder that already exists
    // fails the set-up instead of mixing in old files.
    ASSERT_TRUE(fs::create_directories(dir_));
  }
  void TearDown() override {
    // The error_code overload keeps a failed clean-up from throwing.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // UTF-8, as the callers hand paths over.
  std::string path(const std::string& name) const {
    // A char8_t string is read as UTF-8; a plain std::string would go through the ANSI code page
    // and lose names outside it.
    const std::u8string u8 = (dir_ / fs::path(std::u8string(name.begin(), name.end()))).u8string();
    return std::string(u8.begin(), u8.end());
  }
  fs::path native(const std::string& name) const { return dir_ / fs::path(std::u8string(name.begin(), name.end())); }
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the test goes on.
  void put(const std::string& name, const std::string& bytes) { std::ofstream(native(name), std::ios::binary) << bytes; }
  std::string contents(const std::string& name) const {
    std::ifstream in(native(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::size_t entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {})); }
  fs::path dir_;
};

TEST_F(FileIo, ReadCodesAndLimits) {
  put("863", std::string(863, 'x'));
  // The 864th byte is a line feed, so a text-mode or short read would show at the end of the
  // buffer.
  put("864", std::string(863, 'k') + "\n");
  std::uint8_t buf[864] = {};
  IoResult r = readFileExact(path("missing"), buf, sizeof buf);
  EXPECT_EQ(r.code, kReadCannotOpen);
  EXPECT_EQ(r.systemError, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(readFileExact(path("863"), buf, sizeof buf).code, kReadWrongSize);
  EXPECT_EQ(buf[0], 0) << "a refused file leaves the buffer alone";
  ASSERT_EQ(readFileExact(path("864"), buf, sizeof buf).code, kReadOk);
  EXPECT_EQ(buf[863], '\n');

  std::vector<std::uint8_t> out;
  // The limit is inclusive: 863 bytes are refused at 862 and accepted at 863.
  EXPECT_EQ(readWholeFile(path("863"), out, 862).code, kReadWrongSize);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(readWholeFile(path("863"), out, 863).code, kReadOk);
  EXPECT_EQ(out.size(), 863u);

  fs::create_directory(native("folder.kxc"));
  const std::vector<std::uint8_t> data(4, 'n');
  EXPECT_EQ(readFileExact(path("folder.kxc"), buf, sizeof buf).systemError, EISDIR);
  EXPECT_EQ(writeFileAtomic(path("folder.kxc"), data).systemError, EISDIR);
  // NUL is passed without the test folder because the name itself denotes the device; it opens,
  // but is not a disk file.
  EXPECT_EQ(readWholeFile("NUL", out, 10).systemError, EINVAL) << "a device is no user file";
}

TEST_F(FileIo, WritesAreBinaryAndReplaceAnExistingFile) {
  const std::string name = "Caf\xC3\xA9 \xE4\xB8\xAD\xF0\x9F\x98\x80.kxc";  // beyond any ANSI code page
  // A lone LF, a CR LF pair and 0x1A are the bytes that text mode would change or stop at.
  const std::vector<std::uint8_t> first = {'a', '\n', 'b', '\r', '\n', 0x1A, 'c'};
  ASSERT_EQ(writeFileAtomic(path(name), first).code, kWriteOk);
  EXPECT_EQ(contents(name), std::string(first.begin(), first.end()));
  const std::vector<std::uint8_t> second(61, 'n');
  ASSERT_EQ(writeFileAtomic(path(name), second).code, kWriteOk) << "replacing";
  EXPECT_EQ(contents(name), std::string(61, 'n'));
  EXPECT_EQ(entries(), 1u) << "no temporary left";

  std::vector<std::uint8_t> out;
  ASSERT_EQ(readWholeFile(path(name), out, 100).code, kReadOk);
  EXPECT_EQ(out, second);
}

TEST_F(FileIo, AFailedWriteLeavesTheOldFile) {
  put("target.kxc", std::string(864, 'o'));
  const std::vector<std::uint8_t> data(10, 'n');
  // The temporary is created beside the target, so a missing folder already fails at that step and
  // is not retried.
  IoResult r = writeFileAtomic(path("no such folder/target.kxc"), data);
  EXPECT_EQ(r.code, kWriteCannotCreate);
  EXPECT_EQ(r.systemError, ERROR_PATH_NOT_FOUND);
  // Another program holds the target open without sharing: the replace
  // fails, and the old content and no temporary stay.
  HANDLE held = CreateFileW(native("target.kxc").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  r = writeFileAtomic(path("target.kxc"), data);
  // Released before the checks, since contents() could not open the file while it is held
  // unshared.
  CloseHandle(held);
  EXPECT_EQ(r.code, kWriteFailed);
  EXPECT_NE(r.systemError, 0);
  EXPECT_EQ(contents("target.kxc"), std::string(864, 'o'));
  EXPECT_EQ(entries(), 1u);
}

TEST_F(FileIo, StreamsAreReadAsBytes) {
  int fds[2];
  // The five bytes fit in the 256-byte pipe, so the write cannot block although nobody reads yet.
  ASSERT_EQ(_pipe(fds, 256, _O_BINARY), 0);
  ASSERT_EQ(_write(fds[1], "{\r\n\x1A}", 5), 5);
  // With the write end closed, the reader gets end of file after the fifth byte instead of waiting
  // for more.
  _close(fds[1]);
  _setmode(fds[0], _O_TEXT);  // as standard input starts out
  std::vector<std::uint8_t> out;
  EXPECT_EQ(readWholeStream(fds[0], out, 100).code, kReadOk);
  EXPECT_EQ(std::string(out.begin(), out.end()), "{\r\n\x1A}");
  _close(fds[0]);
}

TEST_F(FileIo, ExecutableFolderHoldsTheRunningProgram) {
  const std::string folder = executableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder.back(), '\\');
  // Relies on the test program being built under the name files_test.exe.
  EXPECT_TRUE(fs::exists(fs::path(std::u8string(folder.begin(), folder.end())) / "files_test.exe")) << folder;
}

}  // namespace
}  // namespace korvex::files
