#include "support/regular_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

TEST(RegularFileTest, OpensARegularFileInBlockingModeWithItsSize) {
  const std::string path = ::testing::TempDir() + "regular_file_test_" + std::to_string(getpid());
  std::ofstream(path, std::ios::binary) << "twelve bytes";
  const support::RegularFile file = support::OpenRegularFile(path.c_str(), O_RDONLY, 0);
  ASSERT_GE(file.descriptor, 0);
  EXPECT_EQ(file.size, 12);
  EXPECT_EQ(file.error, 0);
  EXPECT_FALSE(file.notRegular);
  EXPECT_EQ(fcntl(file.descriptor, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_NE(fcntl(file.descriptor, F_GETFD) & FD_CLOEXEC, 0);
  char bytes[16] = {};
  EXPECT_EQ(read(file.descriptor, bytes, sizeof bytes), 12);
  close(file.descriptor);
  unlink(path.c_str());

  const support::RegularFile missing = support::OpenRegularFile(path.c_str(), O_RDONLY, 0);
  EXPECT_EQ(missing.descriptor, -1);
  EXPECT_EQ(missing.error, ENOENT);
  EXPECT_FALSE(missing.notRegular);
}

}  // namespace
