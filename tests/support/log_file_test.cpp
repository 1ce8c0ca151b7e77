#include "support/log_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// A fresh directory for each test, removed with its files afterwards.
class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/logfile_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory = pattern;
    path = directory + "/debug.log";
    oldMask = umask(022);
  }
  void TearDown() override {
    umask(oldMask);
    unlink(path.c_str());
    rmdir(directory.c_str());
  }

  static void Close(const LogFile& log) {
    if (log.descriptor >= 0) close(log.descriptor);
  }
  void Write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  off_t Size() const {
    struct stat status {};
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
  EXPECT_EQ(flags & O_ACCMODE, O_WRONLY);
  EXPECT_NE(flags & O_APPEND, 0);
  EXPECT_NE(fcntl(log.descriptor, F_GETFD) & FD_CLOEXEC, 0);
  Close(log);
}

TEST_F(LogFileTest, KeepsExistingContentsWithOrWithoutAppend) {
  Write("earlier run\n");
  for (bool append : {true, false}) {
    SCOPED_TRACE(append);
    LogFile log(path.c_str(), append);
    ASSERT_GE(log.descriptor, 0);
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

TEST_F(LogFileTest, UnopenablePathGivesMinusOne) {
  LogFile directoryLog(directory.c_str(), true);
  EXPECT_EQ(directoryLog.descriptor, -1);
  LogFile missingFolder((directory + "/missing/debug.log").c_str(), false);
  EXPECT_EQ(missingFolder.descriptor, -1);
}

}  // namespace
