// The file that a recording goes into: an earlier file of its name stays as it was until the first
// text is handed over, which then replaces it whole; later text is appended in place. Both ways of
// making the run's own file are taken: without a name (where the file system allows it) and under
// a temporary name.

#include "replay/recording_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "files/output_file.h"
#include "scratch_directory.h"

namespace {

constexpr char kEarlier[] = "precious\n";
constexpr char kFirst[] = "quorvane3-recording 1 size:800x600 at:0,0 depth:8 clock:1000000\nstart@1\n.\n";
constexpr char kSecond[] = "3*@10000,400\n";

std::string Read(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

bool Write(replay::RecordingFile* file, const std::string& text) {
  return replay::RecordingFile::Write(file, text.data(), text.size());
}

struct FileWay {
  const char* name;
  bool unnamed;
};

void PrintTo(const FileWay& way, std::ostream* out) { *out << way.name; }

class RecordingFileTest : public ::testing::TestWithParam<FileWay> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.Path().empty()) << "no scratch directory";
    files::UseUnnamedFiles(GetParam().unnamed);
  }
  void TearDown() override { files::UseUnnamedFiles(true); }

  std::vector<std::string> Entries() const {
    std::vector<std::string> names = scratch_.Entries();
    std::sort(names.begin(), names.end());
    return names;
  }

  test_common::ScratchDirectory scratch_{"recording-file-test"};
  const std::string path_ = scratch_.PathOf("run.rec");
};

// Opened and closed without any text (a run that never opened its window), or opened and not yet
// given any: the earlier file is as it was, and nothing else is in its directory.
TEST_P(RecordingFileTest, AnEarlierFileIsUntouchedUntilTheFirstText) {
  std::ofstream(path_) << kEarlier;
  {
    replay::RecordingFile file;
    std::string error;
    ASSERT_TRUE(file.Open(path_, &error)) << error;
    EXPECT_EQ(Read(path_), kEarlier);
    EXPECT_EQ(Entries(), std::vector<std::string>{"run.rec"});
    EXPECT_TRUE(file.Close(&error)) << error;
  }
  EXPECT_EQ(Read(path_), kEarlier);
  EXPECT_EQ(Entries(), std::vector<std::string>{"run.rec"});
}

// The first text replaces the earlier file whole, with its permissions, or makes the file; what
// follows is appended; nothing but the recording is left in the directory.
TEST_P(RecordingFileTest, TheFirstTextTakesTheNameAndTheRestIsAppended) {
  for (const bool earlier : {true, false}) {
    SCOPED_TRACE(earlier ? "replacing a file" : "a new file");
    std::filesystem::remove(path_);
    if (earlier) {
      std::ofstream(path_) << kEarlier;
      ::chmod(path_.c_str(), 0604);
    }
    replay::RecordingFile file;
    std::string error;
    ASSERT_TRUE(file.Open(path_, &error)) << error;
    ASSERT_TRUE(Write(&file, kFirst)) << file.Failure();
    EXPECT_EQ(Read(path_), kFirst);
    EXPECT_EQ(Entries(), std::vector<std::string>{"run.rec"});
    ASSERT_TRUE(Write(&file, kSecond)) << file.Failure();
    EXPECT_EQ(Read(path_), std::string(kFirst) + kSecond);
    EXPECT_TRUE(file.Close(&error)) << error;
    EXPECT_EQ(Read(path_), std::string(kFirst) + kSecond);
    EXPECT_EQ(Entries(), std::vector<std::string>{"run.rec"});
    struct stat status {};
    ASSERT_EQ(::stat(path_.c_str(), &status), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(status.st_mode & 07777, earlier ? 0604u : 0644u & ~mask);
  }
}

// A file put under the name by something else after Open (an editor saving it anew) is replaced
// all the same, and nothing is left beside it.
TEST_P(RecordingFileTest, AFileThatTookTheNameMeanwhileIsReplaced) {
  std::ofstream(path_) << kEarlier;
  replay::RecordingFile file;
  std::string error;
  ASSERT_TRUE(file.Open(path_, &error)) << error;
  std::ofstream(scratch_.PathOf("saved")) << "saved anew\n";
  std::filesystem::rename(scratch_.PathOf("saved"), path_);
  ASSERT_TRUE(Write(&file, kFirst)) << file.Failure();
  EXPECT_TRUE(file.Close(&error)) << error;
  EXPECT_EQ(Read(path_), kFirst);
  EXPECT_EQ(Entries(), std::vector<std::string>{"run.rec"});
}

// One run at a time records into a name. A second is refused at Open while the first holds the
// name or the earlier file that it is to replace, and at its first text when both opened while the
// name was free; the file holds the first run's text alone. Once the first has closed its file, a
// new run replaces it whole.
TEST_P(RecordingFileTest, ASecondRunIntoTheSameNameIsRefused) {
  const std::string refusal = "cannot record into \"" + path_ + "\": another quorvane3 is recording into it";
  for (const bool earlier : {true, false}) {
    for (const bool firstWritten : {true, false}) {
      SCOPED_TRACE(std::string(earlier ? "replacing a file" : "a new file") +
                   (firstWritten ? ", the first run's text written" : ", nothing written yet"));
      std::filesystem::remove(path_);
      if (earlier) std::ofstream(path_) << kEarlier;
      replay::RecordingFile first;
      replay::RecordingFile second;
      std::string error;
      ASSERT_TRUE(first.Open(path_, &error)) << error;
      if (firstWritten) {
        ASSERT_TRUE(Write(&first, kFirst)) << first.Failure();
      }
      if (earlier || firstWritten) {
        EXPECT_FALSE(second.Open(path_, &error));
        EXPECT_EQ(error, refusal);
      } else {
        // Both found the name free: the first text to arrive takes it.
        ASSERT_TRUE(second.Open(path_, &error)) << error;
        ASSERT_TRUE(Write(&first, kFirst)) << first.Failure();
        EXPECT_FALSE(Write(&second, "second run\n"));
        EXPECT_EQ(second.Failure(), refusal);
        EXPECT_FALSE(second.Close(&error));
        EXPECT_EQ(error, "");
      }
      EXPECT_EQ(Read(path_), firstWritten || !earlier ? kFirst : kEarlier);
      if (!firstWritten && earlier) {
        ASSERT_TRUE(Write(&first, kFirst)) << first.Failure();
      }
      ASSERT_TRUE(Write(&first, kSecond)) << first.Failure();
      EXPECT_TRUE(first.Close(&error)) << error;
      EXPECT_EQ(Read(path_), std::string(kFirst) + kSecond);
      EXPECT_EQ(Entries(), std::vector<std::string>{"run.rec"});

      replay::RecordingFile next;
      ASSERT_TRUE(next.Open(path_, &error)) << error;
      ASSERT_TRUE(Write(&next, kSecond)) << next.Failure();
      EXPECT_TRUE(next.Close(&error)) << error;
      EXPECT_EQ(Read(path_), kSecond);
    }
  }
}

// A write that fails (here at a limit on the size of files, as on a full disk) says once which file
// and why. Once the file has the name, what the failed write put out is cut off again, so that the
// file ends with the last whole text, and nothing more is written; before, an earlier file is left
// as it was and nothing is left beside it. The file is written in a child process that has the
// limit.
TEST_P(RecordingFileTest, AFailedWriteSaysWhyAndKeepsWhatWasWritten) {
  struct Case {
    const char* name;
    rlimit limit;
    const char* failure;  // after the file's quoted path
    std::string kept;
  };
  const std::size_t firstSize = std::string(kFirst).size();
  for (const Case& test :
       {Case{"at the first text", {20, 20}, ": File too large; the file is left as it was", kEarlier},
        Case{"after the first text",
             {firstSize + 5, firstSize + 5},
             ": File too large; what it holds replays",
             kFirst}}) {
    SCOPED_TRACE(test.name);
    std::ofstream(path_) << kEarlier;
    const bool early = test.kept == kEarlier;
    const std::string failure = (early ? "cannot record into \"" : "the recording \"") + path_ +
                                (early ? "\"" : "\" stops here") + test.failure;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      ::setrlimit(RLIMIT_FSIZE, &test.limit);
      replay::RecordingFile file;
      std::string error;
      if (!file.Open(path_, &error)) ::_exit(2);
      const bool first = Write(&file, kFirst);
      const bool second = first && Write(&file, kSecond);
      // Nothing is written after a failure, and the close does not say it again.
      const bool stopped = !Write(&file, "\n") && !file.Close(&error) && error.empty();
      ::_exit(first == early ? 3 : second ? 4 : !stopped ? 5 : file.Failure() != failure ? 6 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Read(path_), test.kept);
    EXPECT_EQ(Entries(), std::vector<std::string>{"run.rec"});
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, RecordingFileTest,
                         ::testing::Values(FileWay{"Unnamed", true}, FileWay{"TemporaryName", false}),
                         [](const ::testing::TestParamInfo<FileWay>& info) { return info.param.name; });

}  // namespace
