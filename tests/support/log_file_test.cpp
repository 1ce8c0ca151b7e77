/*
 * Checks on the real file system that LogFile opens a log for writing, creates it when it is
 * absent, keeps what it already holds and refuses anything but a regular file. The fixture gives
 * each test its own directory and a known umask, so that the mode of a created file can be
 * predicted. A test reads the outcome from the descriptor, where -1 means that no log was opened,
 * and closes it through the fixture's Close.
 */
#include "support/log_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "fifo_watchdog.h"

namespace {

// A fresh directory for each test, removed with its files afterwards.
class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/logfile_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory = pattern;
    path = directory + "/debug.log";
    // The umask belongs to the whole process, so the old one is kept for TearDown to put back.
    oldMask = umask(022);
  }
  void TearDown() override {
    umask(oldMask);
    // The file goes first because rmdir removes only an empty directory; when a test left no file,
    // unlink merely fails.
    unlink(path.c_str());
    rmdir(directory.c_str());
  }

  // Accepts a log that was refused, whose descriptor is -1.
  static void Close(const LogFile& log) {
    if (log.descriptor >= 0) close(log.descriptor);
  }
  // The temporary stream closes at the end of the statement, so the text is in the file before a
  // LogFile opens it.
  void Write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  off_t Size() const {
    struct stat status {};
    // -1 stands for a missing file, which keeps it distinct from an empty one of size 0.
    return stat(path.c_str(), &status) == 0 ? status.st_size : -1;
  }

  std::string directory;
  std::string path;
  mode_t oldMask = 0;
};

TEST_F(LogFileTest, CreatesAnEmptyWritableFileForAppending) {
  LogFile log(path.c_str(), true);
  ASSERT_GE(log.descriptor, 0);
  EXPECT_EQ(Size(), 0);
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);  // 0666 less the umask
  const int flags = fcntl(log.descriptor, F_GETFL);
  // The access mode is a field of several bits, so it is masked out and compared whole; O_APPEND
  // is a single bit.
  EXPECT_EQ(flags & O_ACCMODE, O_WRONLY);
  EXPECT_NE(flags & O_APPEND, 0);
  // Close-on-exec belongs to the descriptor and not to the open file, so it is read with F_GETFD
  // instead of F_GETFL.
  EXPECT_NE(fcntl(log.descriptor, F_GETFD) & FD_CLOEXEC, 0);
  Close(log);
}

TEST_F(LogFileTest, KeepsExistingContentsWithOrWithoutAppend) {
  Write("earlier run\n");
  for (bool append : {true, false}) {
    SCOPED_TRACE(append);
    LogFile log(path.c_str(), append);
    ASSERT_GE(log.descriptor, 0);
    // "earlier run\n" is 12 bytes; the second pass sees the same 12 only if the first neither cut
    // the file nor wrote to it.
    EXPECT_EQ(Size(), 12);
    EXPECT_EQ((fcntl(log.descriptor, F_GETFL) & O_APPEND) != 0, append);
    Close(log);
  }
}

TEST_F(LogFileTest, TwoRecordsOpenTheSameFileSideBySide) {
  LogFile first(path.c_str(), true);
  LogFile second(path.c_str(), true);
  EXPECT_GE(first.descriptor, 0);
  EXPECT_GE(second.descriptor, 0);
  EXPECT_NE(first.descriptor, second.descriptor);
  Close(first);
  Close(second);
}

TEST_F(LogFileTest, UnopenablePathGivesMinusOneSilently) {
  ::testing::internal::CaptureStderr();
  // The parent directory does not exist, and opening a file creates no directories. Unlike the
  // refusal of an irregular file, this failure prints nothing.
  LogFile missingFolder((directory + "/missing/debug.log").c_str(), false);
  EXPECT_EQ(missingFolder.descriptor, -1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// A FIFO (with or without a reader), a device, a directory or a symbolic link under the log's name
// is refused at once, with one line that names it in full, and is left as it was; a link is never
// followed, so a link that leads nowhere never has its target created in another directory. The
// name is given relative to the working directory, as the demo gives it.
TEST_F(LogFileTest, RefusesWhatIsNotARegularFileWithoutWaiting) {
  enum class Kind { Fifo, FifoWithReader, Device, Directory, LinkToNothing, LinkToAFile };
  struct Case {
    const char* name;
    Kind kind;
  };
  const Case cases[] = {{"fifo", Kind::Fifo},
                        {"fifo with a reader", Kind::FifoWithReader},
                        {"link to /dev/null", Kind::Device},
                        {"directory", Kind::Directory},
                        {"link to a missing file in another directory", Kind::LinkToNothing},
                        {"link to a file in another directory", Kind::LinkToAFile}};
  const std::string elsewhere = directory + "/elsewhere";
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
  // The text is read back at the end, to show that the link to this file led to neither truncation
  // nor writing.
  std::ofstream(elsewhere + "/old.log") << "kept";
  char* previous = getcwd(nullptr, 0);
  ASSERT_NE(previous, nullptr);
  // From here on "debug.log" and path name the same entry, yet the message must still show the
  // full path.
  ASSERT_EQ(chdir(directory.c_str()), 0);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    int reader = -1;
    switch (test.kind) {
      case Kind::Fifo:
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        break;
      case Kind::FifoWithReader:
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        // O_NONBLOCK lets this open return without a writer. With a reader in place, even a
        // non-blocking open for writing succeeds on a FIFO, so the refusal has to come from the
        // file's type and not from a failed open.
        reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        break;
      case Kind::Device:
        ASSERT_EQ(symlink("/dev/null", path.c_str()), 0);
        break;
      case Kind::Directory:
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        break;
      case Kind::LinkToNothing:
        ASSERT_EQ(symlink((elsewhere + "/new.log").c_str(), path.c_str()), 0);
        break;
      case Kind::LinkToAFile:
        ASSERT_EQ(symlink((elsewhere + "/old.log").c_str(), path.c_str()), 0);
        break;
    }
    for (bool append : {true, false}) {
      SCOPED_TRACE(append);
      // -2 is neither a descriptor nor the -1 of a refusal, so it would reveal that the callback
      // never stored a result.
      int descriptor = -2;
      ::testing::internal::CaptureStderr();
      const bool waited = test_common::WaitedOnFifo(path, [&] {
        LogFile log("debug.log", append);
        descriptor = log.descriptor;
        Close(log);
      });
      EXPECT_FALSE(waited) << "the open waited on the FIFO";
      EXPECT_EQ(::testing::internal::GetCapturedStderr(), path + ": not a regular file; no log is kept\n");
      EXPECT_EQ(descriptor, -1);
    }
    struct stat status {};
    // lstat examines the name itself; stat would follow the link to old.log and report a regular
    // file.
    ASSERT_EQ(lstat(path.c_str(), &status), 0);
    EXPECT_FALSE(S_ISREG(status.st_mode)) << "the name was replaced by a file";
    EXPECT_NE(access((elsewhere + "/new.log").c_str(), F_OK), 0) << "a link's target was created";
    if (reader >= 0) close(reader);
    // unlink does not remove a directory, and the name must be free again before the next case
    // creates its own entry.
    if (test.kind == Kind::Directory)
      rmdir(path.c_str());
    else
      unlink(path.c_str());
  }
  EXPECT_EQ(chdir(previous), 0);
  free(previous);
  std::ifstream kept(elsewhere + "/old.log");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
  unlink((elsewhere + "/old.log").c_str());
  rmdir(elsewhere.c_str());
}

}  // namespace
