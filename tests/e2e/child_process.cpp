/*
 * Runs child processes with fork and exec and polls for their end. StartChild yields a process id
 * that WaitForChild reaps, StopChild adds signals to that wait, and RunCommand joins all three for
 * commands that run to completion. Once a wait has returned true, the id must not be used again,
 * because the system may give it to another process.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Close-on-exec keeps this descriptor out of the started program, which gets its output through
// the dup2 copies instead.
int OpenForChild(const std::string& path) {
  const char* target = path.empty() ? "/dev/null" : path.c_str();
  return open(target, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

}  // namespace

std::map<std::string, std::string> CurrentEnvironment() {
  std::map<std::string, std::string> result;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string text = *entry;
    // Splitting at the first '=' keeps later ones in the value: "A=b=c" becomes "A" -> "b=c".
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) continue;
    result[text.substr(0, equals)] = text.substr(equals + 1);
  }
  return result;
}

pid_t StartChild(const ChildSetup& setup, std::string* reason) {
  if (setup.arguments.empty()) {
    *reason = "no program given";
    return -1;
  }
  // Everything the child needs is prepared before the fork: after it, the child only redirects,
  // changes directory and executes.
  std::vector<std::string> environmentText;
  for (const auto& [name, value] : setup.environment) environmentText.push_back(name + "=" + value);
  std::vector<char*> argv;
  for (const std::string& argument : setup.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // These pointers lead into environmentText, so it must be complete first: growing the vector
  // afterwards could move the strings and leave the pointers dangling.
  std::vector<char*> envp;
  for (std::string& entry : environmentText) envp.push_back(entry.data());
  envp.push_back(nullptr);

  const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int output = OpenForChild(setup.stdoutPath);
  const int errors = OpenForChild(setup.stderrPath);
  if (input < 0 || output < 0 || errors < 0) {
    *reason = std::string("cannot open the child's standard streams: ") + std::strerror(errno);
    // Some of the three may have opened, and those must not leak.
    for (int fd : {input, output, errors})
      if (fd >= 0) close(fd);
    return -1;
  }

  const pid_t pid = fork();
  if (pid == 0) {
    // Children go with the test: a test program killed at its time limit leaves no X server or
    // demo behind.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The copies made by dup2 lack the close-on-exec flag, so they outlast the exec.
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(errors, STDERR_FILENO);
    if (setup.inheritedFd >= 0) fcntl(setup.inheritedFd, F_SETFD, 0);
    // The child leaves through _exit so that it runs no exit handlers and flushes no stdio buffers
    // copied from the test. Status 126 means the directory could not be entered, 127 that the
    // program could not be executed.
    if (!setup.workingDirectory.empty() && chdir(setup.workingDirectory.c_str()) != 0) _exit(126);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // Saved at once, since the close calls may overwrite errno.
  const int forkError = errno;
  close(input);
  close(output);
  close(errors);
  if (pid < 0) {
    *reason = std::string("fork failed: ") + std::strerror(forkError);
    return -1;
  }
  return pid;
}

// Polls with WNOHANG every 2 ms. The deadline is tested after the poll, so a timeout of 0 still
// makes one check, which StopChild uses to see whether the child has already ended.
bool WaitForChild(pid_t pid, int timeoutMs, int* status) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int waited = 0;
    const pid_t result = waitpid(pid, &waited, WNOHANG);
    if (result == pid) {
      *status = waited;
      return true;
    }
    if (result < 0 && errno != EINTR) {
      *status = -1;
      return true;  // not our child any more: nothing to wait for
    }
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void StopChild(pid_t pid, int graceMs) {
  // To kill, 0 means the caller's own process group and -1 every process it may signal, so neither
  // may get through.
  if (pid <= 0) return;
  int status = 0;
  if (WaitForChild(pid, 0, &status)) return;
  kill(pid, SIGTERM);
  if (WaitForChild(pid, graceMs, &status)) return;
  kill(pid, SIGKILL);
  WaitForChild(pid, 5000, &status);
}

// The output files have fixed names, so two commands must not run at once in one scratch
// directory. The result is a raw wait status: a command that exits with 1 typically gives 256 on
// Linux, which DescribeStatus turns into "exit status 1". When the command ends by itself, reason
// receives its stderr.
int RunCommand(const std::vector<std::string>& arguments,
               const std::map<std::string, std::string>& environment, const std::string& scratchDirectory,
               int timeoutMs, std::string* output, std::string* reason) {
  ChildSetup setup;
  setup.arguments = arguments;
  setup.environment = environment;
  setup.stdoutPath = scratchDirectory + "/command.out";
  setup.stderrPath = scratchDirectory + "/command.err";
  const pid_t pid = StartChild(setup, reason);
  if (pid < 0) return -1;
  int status = 0;
  if (!WaitForChild(pid, timeoutMs, &status)) {
    StopChild(pid, 200);
    *reason = arguments[0] + " did not finish within " + std::to_string(timeoutMs) + " ms";
    return -1;
  }
  *output = ReadWholeFile(setup.stdoutPath);
  *reason = ReadWholeFile(setup.stderrPath);
  return status;
}

bool ProgramExists(const std::string& program) {
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::stringstream directories(path != nullptr ? path : "/usr/bin:/bin");
  std::string directory;
  while (std::getline(directories, directory, ':')) {
    // An empty PATH entry stands for the current directory.
    const std::string candidate = (directory.empty() ? "." : directory) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::string DescribeStatus(int status) {
  // -1 is the marker that WaitForChild and RunCommand use for a missing status, so it is sorted
  // out before the wait macros see it.
  if (status == -1) return "no status";
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "wait status " + std::to_string(status);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace e2e
