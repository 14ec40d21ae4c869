/*
 * Runs the readers and the atomic writer against real files in a folder made for each test, and
 * compares the result code, the errno and what is left on disk. Failures are brought about through
 * the system itself: folder permissions, a file size limit, FIFOs and overlong names. Counting the
 * folder's entries shows whether a temporary file stayed behind. Some tests change process-wide
 * state (umask, size limit, signal handling) and put it back right after the call.
 */
#include "files/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>

namespace korvex::files {
namespace {

namespace fs = std::filesystem;

class FileIo : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char tmpl[] = "/tmp/korvex_files_io_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    // A test may have taken the write permission away, and without it the folder's files could not
    // be removed. The error code overloads keep a failed cleanup from throwing.
    fs::permissions(dir_, fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void put(const std::string& name, std::size_t size, char fill = 'x') {
    // The stream is a temporary, closed at the end of the statement, so the file is complete when
    // put returns.
    std::ofstream(path(name), std::ios::binary) << std::string(size, fill);
  }
  std::string contents(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path dir_;
};

TEST_F(FileIo, ReadExactCodes) {
  put("863", 863);
  put("864", 864, 'k');
  put("865", 865);
  std::uint8_t buf[864] = {};

  IoResult r = readFileExact(path("missing"), buf, sizeof buf);
  EXPECT_EQ(r.code, kReadCannotOpen);
  EXPECT_EQ(r.systemError, ENOENT);
  EXPECT_EQ(readFileExact(path("863"), buf, sizeof buf).code, kReadWrongSize);
  EXPECT_EQ(readFileExact(path("865"), buf, sizeof buf).code, kReadWrongSize);
  EXPECT_EQ(buf[0], 0) << "a refused file leaves the buffer alone";

  r = readFileExact(path("864"), buf, sizeof buf);
  EXPECT_EQ(r.code, kReadOk);
  EXPECT_EQ(buf[0], 'k');
  EXPECT_EQ(buf[863], 'k');
}

TEST_F(FileIo, ReadWholeFileKeepsToItsLimit) {
  put("small", 10);
  put("big", 5000);
  std::vector<std::uint8_t> out;
  EXPECT_EQ(readWholeFile(path("small"), out, 100).code, kReadOk);
  EXPECT_EQ(out.size(), 10u);
  // The 5000 bytes arrive as pieces of 4096 and 904. The first fits under 4999, the second goes
  // past it, and the piece already stored is dropped again. The limit itself is still allowed, as
  // the next read shows.
  EXPECT_EQ(readWholeFile(path("big"), out, 4999).code, kReadWrongSize);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(readWholeFile(path("big"), out, 5000).code, kReadOk);
  EXPECT_EQ(out.size(), 5000u);
}

TEST_F(FileIo, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporary) {
  put("target.kxc", 864, 'o');
  // Shorter than the 864 bytes it replaces, so a tail of the old content would show.
  std::vector<std::uint8_t> data(61, 'n');
  ASSERT_EQ(writeFileAtomic(path("target.kxc"), data).code, kWriteOk);
  EXPECT_EQ(contents("target.kxc"), std::string(61, 'n'));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(FileIo, FailedWriteLeavesTheOldFileIntact) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  put("target.kxc", 864, 'o');
  // The folder can still be searched, so the target is found, but no temporary file can be created
  // in it. Only EEXIST is tried again; EACCES is returned at once.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  std::vector<std::uint8_t> data(10, 'n');
  IoResult r = writeFileAtomic(path("target.kxc"), data);
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(r.code, kWriteCannotCreate);
  EXPECT_EQ(r.systemError, EACCES);
  EXPECT_EQ(contents("target.kxc"), std::string(864, 'o'));
}

TEST_F(FileIo, WriteCutShortLeavesTheOldFileAndNoTemporary) {
  put("target.kxc", 864, 'o');
  // A file size limit makes the write stop part-way, as a full disk would.
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Going past the limit raises SIGXFSZ, which by default ends the process; ignored, the write
  // fails with EFBIG instead.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit lim = old;
  // Only the soft limit is lowered, so the process may raise it again afterwards. The first write
  // takes 100 of the 864 bytes and the next one fails, which makes a short count, not a plain
  // failure.
  lim.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lim), 0);
  std::vector<std::uint8_t> data(864, 'n');
  IoResult r = writeFileAtomic(path("target.kxc"), data);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(r.code, kWriteShort);
  EXPECT_EQ(r.systemError, EFBIG);
  EXPECT_EQ(contents("target.kxc"), std::string(864, 'o'));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// Runs `call` on its own thread; false when it is still blocked after 5 s,
// in which case `fifo` is opened for both directions to set it free.
bool returnsAtOnce(const std::function<void()>& call, const std::string& fifo) {
  // The async policy forces a thread of its own; a deferred call would not start until someone
  // waited for it.
  auto done = std::async(std::launch::async, call);
  if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return true;
  // On Linux, opening a FIFO for both directions does not block and gives a stuck open its other
  // end. It stays open until the call has ended, because the call uses the caller's locals by
  // reference.
  const int unblock = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  done.wait();
  ::close(unblock);
  return false;
}

TEST_F(FileIo, SpecialFilesAreRefusedAtOnceAsFilesThatCannotBeOpened) {
  ASSERT_EQ(::mkfifo(path("pipe.kxc").c_str(), 0600), 0);
  fs::create_directory(path("folder.kxc"));
  fs::create_symlink(path("pipe.kxc"), path("link-to-pipe.kxc"));
  struct Case {
    std::string path;
    int error;
  } cases[] = {
      {path("pipe.kxc"), EINVAL},
      {path("link-to-pipe.kxc"), EINVAL},
      {path("folder.kxc"), EISDIR},
      {"/dev/null", EINVAL},  // a device node
  };
  const std::vector<std::uint8_t> data(864, 'n');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Filled in on the other thread and read only after returnsAtOnce has waited for it.
    IoResult exact, whole, written;
    ASSERT_TRUE(returnsAtOnce(
        [&] {
          std::uint8_t buf[864] = {};
          std::vector<std::uint8_t> out;
          exact = readFileExact(c.path, buf, sizeof buf);
          whole = readWholeFile(c.path, out, 1000);
          // The refusal comes before a temporary file is made, so nothing is created in /dev
          // either.
          written = writeFileAtomic(c.path, data);
        },
        path("pipe.kxc")));
    EXPECT_EQ(exact.code, kReadCannotOpen);
    EXPECT_EQ(exact.systemError, c.error);
    EXPECT_EQ(whole.code, kReadCannotOpen);
    EXPECT_EQ(whole.systemError, c.error);
    EXPECT_EQ(written.code, kWriteCannotCreate);
    EXPECT_EQ(written.systemError, c.error);
  }
  EXPECT_TRUE(fs::is_fifo(path("pipe.kxc"))) << "a refused target stays what it was";
  // A link to a regular file is still followed.
  put("real.kxc", 864, 'r');
  fs::create_symlink(path("real.kxc"), path("link.kxc"));
  std::uint8_t buf[864] = {};
  EXPECT_EQ(readFileExact(path("link.kxc"), buf, sizeof buf).code, kReadOk);
}

TEST_F(FileIo, StandardInputIsReadAsAStream) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::write(fds[1], "{\"kind\"}", 8), 8);
  ::close(fds[1]);
  std::vector<std::uint8_t> out;
  // The reader tries to fill a whole 4096 byte piece, so it returns after 8 bytes only because the
  // write end was closed first.
  EXPECT_EQ(readWholeStream(fds[0], out, 100).code, kReadOk);
  EXPECT_EQ(std::string(out.begin(), out.end()), "{\"kind\"}");
  ::close(fds[0]);
}

TEST_F(FileIo, EveryNameTheFileSystemTakesCanBeWritten) {
  // The temporary name beside the target must not be longer than it.
  const std::vector<std::uint8_t> data(61, 'n');
  // 255 bytes is the usual longest name on Linux file systems. The temporary name has 16
  // characters whatever the target's length.
  for (std::size_t length : {250u, 255u}) {
    const std::string name = std::string(length - 4, 'c') + ".kxl";
    ASSERT_EQ(writeFileAtomic(path(name), data).code, kWriteOk) << length;
    EXPECT_EQ(contents(name), std::string(61, 'n'));
    ASSERT_EQ(writeFileAtomic(path(name), data).code, kWriteOk) << "replacing " << length;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2) << "no temporary left";
  // The temporary file is created and written here; it is the rename to the 256 byte name that
  // fails.
  EXPECT_EQ(writeFileAtomic(path(std::string(256, 'c')), data).systemError, ENAMETOOLONG);
}

TEST_F(FileIo, WriteThroughALinkReplacesItsTarget) {
  put("real.kxl", 3);
  fs::create_symlink(path("real.kxl"), path("link.kxl"));
  std::vector<std::uint8_t> data(5, 'n');
  // A rename onto the link's own path would replace the link, so the writer resolves it first and
  // works beside real.kxl.
  ASSERT_EQ(writeFileAtomic(path("link.kxl"), data).code, kWriteOk);
  EXPECT_TRUE(fs::is_symlink(path("link.kxl")));
  EXPECT_EQ(contents("real.kxl"), "nnnnn");
}

TEST_F(FileIo, PermissionsComeFromTheUmaskOrTheReplacedFile) {
  // A new file is asked for with 0666, and a umask of 022 leaves 0644.
  mode_t old = ::umask(022);
  std::vector<std::uint8_t> data(5, 'n');
  IoResult r = writeFileAtomic(path("new.kxm"), data);
  ::umask(old);
  ASSERT_EQ(r.code, kWriteOk);
  struct stat st {};
  ASSERT_EQ(::stat(path("new.kxm").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);

  // 0600 differs from what the umask gave above, so finding it after the second write shows that
  // the mode was taken from the old file.
  ASSERT_EQ(::chmod(path("new.kxm").c_str(), 0600), 0);
  ASSERT_EQ(writeFileAtomic(path("new.kxm"), data).code, kWriteOk);
  ASSERT_EQ(::stat(path("new.kxm").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "a replaced file keeps its permissions";
}

}  // namespace
}  // namespace korvex::files
