#include "support/regular_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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

// A write into a pipe that a slow reader empties, interrupted all the while by a timer's signal:
// every byte arrives, in order, through parts and interruptions.
void Interrupted(int) {}

TEST(RegularFileTest, WriteAllGoesOnAfterPartsAndInterruptions) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::vector<unsigned char> bytes(std::size_t{1} << 20);
  // The second term keeps the pattern from repeating every 256 bytes: index 0 gives 0 but index
  // 256 gives 1793, which is 1 as a byte, so a lost or swapped block shows in the comparison.
  for (std::size_t index = 0; index < bytes.size(); ++index)
    bytes[index] = static_cast<unsigned char>(index * 7 + index / 251);
  std::vector<unsigned char> arrived;
  std::thread reader([&] {
    unsigned char chunk[4096];
    for (;;) {
      const ssize_t got = support::ReadRetrying(ends[0], chunk, sizeof chunk);
      if (got <= 0) break;
      arrived.insert(arrived.end(), chunk, chunk + got);
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
  });
  struct sigaction action {};
  struct sigaction before {};
  action.sa_handler = &Interrupted;  // no SA_RESTART: a write that waits is interrupted
  sigaction(SIGALRM, &action, &before);
  const itimerval every{{0, 500}, {0, 500}};
  setitimer(ITIMER_REAL, &every, nullptr);
  const bool written = support::WriteAll(ends[1], bytes.data(), bytes.size());
  // A zero interval disarms the timer. This comes before the old handler returns, since a late
  // SIGALRM under the default action would end the process.
  const itimerval stop{};
  setitimer(ITIMER_REAL, &stop, nullptr);
  sigaction(SIGALRM, &before, nullptr);
  // Closing the write end lets the reader see the end of the data; without it join would wait
  // forever.
  close(ends[1]);
  reader.join();
  close(ends[0]);
  EXPECT_TRUE(written);
  EXPECT_TRUE(arrived == bytes);
}

TEST(RegularFileTest, WriteAllSaysWhyAWriteFailed) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_NONBLOCK), 0);
  const std::vector<unsigned char> bytes(std::size_t{1} << 20);
  errno = 0;
  EXPECT_FALSE(support::WriteAll(ends[1], bytes.data(), bytes.size()));  // the pipe fills
  EXPECT_EQ(errno, EAGAIN);
  close(ends[0]);
  close(ends[1]);
  EXPECT_FALSE(support::WriteAll(ends[1], bytes.data(), 1));
  EXPECT_EQ(errno, EBADF);
}

// A pipe hands its bytes over in the parts its writer wrote them in: ReadUpTo takes parts until the
// end of the file or until the buffer is full, and says when a read fails.
TEST(RegularFileTest, ReadUpToTakesPartsUntilTheEndOrTheBufferIsFull) {
  for (const std::size_t room : {std::size_t{5}, std::size_t{12}, std::size_t{64}}) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::thread writer([&ends] {
      for (const char* part : {"twel", "ve b", "ytes"}) {
        ASSERT_TRUE(support::WriteAll(ends[1], part, 4));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      close(ends[1]);
    });
    std::string text(room, '\0');
    const ssize_t got = support::ReadUpTo(ends[0], text.data(), text.size());
    writer.join();
    close(ends[0]);
    ASSERT_EQ(got, static_cast<ssize_t>(std::min<std::size_t>(room, 12))) << room;
    EXPECT_EQ(text.substr(0, static_cast<std::size_t>(got)), std::string("twelve bytes").substr(0, room));
  }
  char byte = 0;
  errno = 0;
  EXPECT_EQ(support::ReadUpTo(-1, &byte, 1), -1);
  EXPECT_EQ(errno, EBADF);
}

}  // namespace
