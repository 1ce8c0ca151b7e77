// What the BMP and the PNG writer share: the picture replaces its target whole or not at all, and
// only ever a regular file.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "files/bmp_writer.h"
#include "files/output_file.h"
#include "files/png_writer.h"
#include "platform/pixels/display_palette.h"
#include "scratch_directory.h"

namespace {

namespace fs = std::filesystem;

using Writer = bool (*)(const char*, std::uint32_t, std::uint32_t, std::uint32_t, const std::uint8_t*,
                        std::uint32_t, const platform::PaletteEntry*, std::string*);

// A writer, and the way its file is written: without a name until it is complete (where the file
// system allows it), or under a temporary name (where it does not).
struct WriterCase {
  const char* name;
  Writer write;
  bool unnamed;
};

void PrintTo(const WriterCase& writer, std::ostream* out) { *out << writer.name; }

class PictureFileTest : public ::testing::TestWithParam<WriterCase> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.Path().empty()) << "no scratch directory";
    files::UseUnnamedFiles(GetParam().unnamed);
  }
  void TearDown() override { files::UseUnnamedFiles(true); }

  std::string PathOf(const std::string& name) const { return scratch_.PathOf(name); }

  // A 64 x 64 picture of 24 bits and noise: some 12 KB in either format.
  bool Write(const std::string& path, std::string* error) const {
    std::vector<std::uint8_t> pixels(64 * 64 * 3);
    std::uint32_t noise = 12345;
    for (std::uint8_t& byte : pixels) {
      noise = noise * 1664525u + 1013904223u;
      byte = static_cast<std::uint8_t>(noise >> 24);
    }
    return GetParam().write(path.c_str(), 64, 64, 24, pixels.data(), 64 * 3,
                            platform::DisplayPalette().data(), error);
  }

  // Every name below the directory with its kind and, for a symbolic link, where it leads.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(scratch_.Path())) {
      const fs::file_status status = entry.symlink_status();
      std::string name = fs::relative(entry.path(), scratch_.Path()).string() + " " +
                         std::to_string(static_cast<int>(status.type()));
      if (fs::is_symlink(status)) name += " -> " + fs::read_symlink(entry.path()).string();
      names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  static std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  test_common::ScratchDirectory scratch_{"picture_file_test"};
};

// Whatever stands where the picture should go and is not a regular file, and a place that cannot
// take a file at all, is refused with a reason naming the file and left exactly as it was.
TEST_P(PictureFileTest, RefusesAllButARegularFile) {
  struct Case {
    const char* what;
    std::string name;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"a directory", "folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"a directory that holds a file", "full-folder",
       [](const fs::path& p) {
         fs::create_directory(p);
         std::ofstream(p / "inside") << "kept";
       }},
      {"a FIFO", "fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a symbolic link to a device", "full", [](const fs::path& p) { fs::create_symlink("/dev/full", p); }},
      {"a symbolic link to a directory", "to-folder",
       [](const fs::path& p) {
         fs::create_directory(p.parent_path() / "real-folder");
         fs::create_symlink("real-folder", p);
       }},
      {"a symbolic link that leads to no file", "dangling",
       [](const fs::path& p) { fs::create_symlink("nothing-here", p); }},
      {"a name in a missing directory", "missing/picture", [](const fs::path&) {}},
      {"a name below a regular file", "plain/picture",
       [](const fs::path& p) { std::ofstream(p.parent_path()) << "kept"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = PathOf(c.name);
    c.make(path);
    const std::vector<std::string> before = Listing();
    std::string error;
    EXPECT_FALSE(Write(path, &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(Listing(), before);
  }
  EXPECT_TRUE(fs::is_fifo(PathOf("fifo")));
  EXPECT_TRUE(fs::is_character_file(PathOf("full")));
  EXPECT_EQ(Read(PathOf("full-folder/inside")), "kept");
}

// A symbolic link to a regular file stays a link; the file it leads to is replaced.
TEST_P(PictureFileTest, ReplacesTheFileThatALinkLeadsTo) {
  fs::create_directory(PathOf("pictures"));
  std::ofstream(PathOf("pictures/real")) << "old";
  fs::create_symlink("pictures/real", PathOf("link"));
  std::string error;
  ASSERT_TRUE(Write(PathOf("link"), &error)) << error;
  EXPECT_TRUE(fs::is_symlink(PathOf("link")));
  EXPECT_GT(fs::file_size(PathOf("pictures/real")), 1000u);
  EXPECT_EQ(Listing().size(), 3u);  // the link, the folder and the file: no temporary file
}

// A replaced file keeps its permissions; a new one gets those that the umask allows.
TEST_P(PictureFileTest, KeepsThePermissionsOfTheFileItReplaces) {
  struct Case {
    const char* what;
    bool exists;
    mode_t before;  // of the existing file
    mode_t umask;
    mode_t after;
  };
  const Case cases[] = {
      {"a private file", true, 0600, 022, 0600},
      {"a file that its group may read", true, 0640, 077, 0640},
      {"a new file", false, 0, 027, 0640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = PathOf("picture");
    fs::remove(path);
    if (c.exists) {
      std::ofstream(path) << "old";
      ASSERT_EQ(::chmod(path.c_str(), c.before), 0);
    }
    const mode_t saved = ::umask(c.umask);
    std::string error;
    const bool written = Write(path, &error);
    ::umask(saved);
    ASSERT_TRUE(written) << error;
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.after);
  }
}

// A write that fails part way (here at a file size limit) is reported, removes the temporary
// file and leaves the old file as it was. The writer runs in a child process that has the limit.
TEST_P(PictureFileTest, AFailedWriteLeavesTheOldFile) {
  const std::string path = PathOf("picture");
  std::ofstream(path) << "old";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{2000, 2000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    const bool written = Write(path, &error);
    // 1: refused for the right reason, with one line naming the file.
    const bool reported = error.find(path) != std::string::npos &&
                          error.find(std::strerror(EFBIG)) != std::string::npos &&
                          error.find('\n') == std::string::npos;
    ::_exit(written ? 0 : reported ? 1 : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(Read(path), "old");
  EXPECT_EQ(Listing().size(), 1u);
}

// Every name that the directory can hold can be written, also one that leaves no room for a
// temporary name made by adding to it; nothing else is left beside it.
TEST_P(PictureFileTest, WritesEveryNameThatTheDirectoryCanHold) {
  const long longest = ::pathconf(scratch_.Path().c_str(), _PC_NAME_MAX);
  ASSERT_GT(longest, 8);
  for (std::size_t length : {std::size_t{249}, static_cast<std::size_t>(longest)}) {
    const std::string name = std::string(length - 4, 'n') + ".pic";
    for (bool exists : {false, true}) {
      SCOPED_TRACE(std::to_string(length) + (exists ? " bytes, replacing a file" : " bytes, a new file"));
      const std::string path = PathOf(name);
      if (exists) std::ofstream(path) << "old";
      std::string error;
      ASSERT_TRUE(Write(path, &error)) << error;
      EXPECT_GT(fs::file_size(path), 1000u);
      EXPECT_EQ(Listing().size(), 1u);
    }
    fs::remove(PathOf(name));
  }
}

// A file that must not replace another (a screenshot): a name taken when the file is opened is
// refused at once, and one taken while it is written is kept, the new file gone without a trace.
TEST_P(PictureFileTest, AFileThatKeepsExistingOnesNeverReplacesOne) {
  const std::string taken = PathOf("taken.png");
  { std::ofstream(taken) << "older"; }
  files::OutputFile refused;
  std::string error;
  EXPECT_FALSE(refused.Open(taken.c_str(), &error, files::Existing::kKeep));
  EXPECT_NE(error.find("already exists"), std::string::npos) << error;

  const std::string raced = PathOf("raced.png");
  files::OutputFile file;
  ASSERT_TRUE(file.Open(raced.c_str(), &error, files::Existing::kKeep)) << error;
  ASSERT_TRUE(file.Write("newer", 5));
  { std::ofstream(raced) << "older"; }
  EXPECT_FALSE(file.Commit(&error));
  EXPECT_NE(error.find("already exists"), std::string::npos) << error;
  EXPECT_EQ(Read(raced), "older");

  const std::string free = PathOf("free.png");
  files::OutputFile fresh;
  ASSERT_TRUE(fresh.Open(free.c_str(), &error, files::Existing::kKeep)) << error;
  ASSERT_TRUE(fresh.Write("newer", 5));
  ASSERT_TRUE(fresh.Commit(&error)) << error;
  EXPECT_EQ(Read(free), "newer");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"free.png 1", "raced.png 1", "taken.png 1"}));
}

INSTANTIATE_TEST_SUITE_P(Writers, PictureFileTest,
                         ::testing::Values(WriterCase{"bmp", &files::WriteBmp, true},
                                           WriterCase{"png", &files::WritePng, true},
                                           WriterCase{"bmp_named", &files::WriteBmp, false},
                                           WriterCase{"png_named", &files::WritePng, false}),
                         [](const ::testing::TestParamInfo<WriterCase>& info) { return info.param.name; });

// A signal that ends the process while the file is being written leaves nothing of it, and an
// older file of the same name as it was; a signal after the commit leaves the new file. The file
// is written by a child process, which stops part way (or after the commit) until the signal
// comes. SIGKILL cannot be caught: only a file without a name is sure to go with the process.
class OutputFileSignalTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { ASSERT_FALSE(scratch_.Path().empty()) << "no scratch directory"; }

  // Starts a child that writes part of the file (all of it and commits, when `commit`), then tells
  // the parent and waits for the end. Returns its id once it has told.
  pid_t StartWriter(const std::string& path, bool commit) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(ready[0]);
      // As a program is started by a shell in the foreground: none of the signals ignored.
      for (int signal : {SIGHUP, SIGINT, SIGTERM}) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
          ::signal(signal, SIG_DFL);
      }
      files::UseUnnamedFiles(GetParam());
      files::OutputFile file;
      std::string error;
      const bool done =
          file.Open(path.c_str(), &error) && file.Write("partial", 7) && (!commit || file.Commit(&error));
      const char told = done ? 'y' : 'n';
      if (::write(ready[1], &told, 1) != 1 || !done) ::_exit(3);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char told = 'n';
    const bool heard = child > 0 && ::read(ready[0], &told, 1) == 1 && told == 'y';
    ::close(ready[0]);
    if (child > 0 && !heard) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
      return -1;
    }
    return child;
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names = scratch_.Entries();
    std::sort(names.begin(), names.end());
    return names;
  }

  static std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  test_common::ScratchDirectory scratch_{"output_file_signal_test"};
};

TEST_P(OutputFileSignalTest, LeavesNothingOfAnInterruptedFile) {
  const bool unnamed = GetParam();
  std::vector<int> signals = {SIGHUP, SIGINT, SIGTERM};
  if (unnamed) signals.push_back(SIGKILL);
  const std::string path = scratch_.PathOf("picture.bmp");
  for (int signal : signals) {
    for (bool exists : {false, true}) {
      SCOPED_TRACE(std::string(strsignal(signal)) + (exists ? ", replacing a file" : ", a new file"));
      fs::remove(path);
      if (exists) std::ofstream(path) << "old";
      const std::vector<std::string> before = Names();
      const pid_t child = StartWriter(path, false);
      ASSERT_GT(child, 0) << "the child could not start writing";
      // While it is written, the file has a name of its own only where it cannot go without one.
      EXPECT_EQ(Names().size(), before.size() + (unnamed ? 0 : 1));
      ASSERT_EQ(::kill(child, signal), 0);
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "wait status " << status;
      EXPECT_EQ(Names(), before);
      EXPECT_EQ(Read(path), exists ? "old" : "");
    }
  }
}

TEST_P(OutputFileSignalTest, KeepsACommittedFile) {
  const std::string path = scratch_.PathOf("picture.bmp");
  for (bool exists : {false, true}) {
    SCOPED_TRACE(exists ? "replacing a file" : "a new file");
    if (exists) std::ofstream(path) << "old";
    const pid_t child = StartWriter(path, true);
    ASSERT_GT(child, 0) << "the child could not write the file";
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    EXPECT_EQ(Names(), std::vector<std::string>{"picture.bmp"});
    EXPECT_EQ(Read(path), "partial");
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, OutputFileSignalTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Unnamed" : "Named";
                         });

}  // namespace
