#pragma once
// Starting, waiting for and stopping the programs that the end-to-end tests drive (the X server,
// the demo, xdotool). Every wait has a deadline, so that no test can hang on a child.

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace e2e {

// The environment of this process as name -> value, to be adjusted and handed to a child.
std::map<std::string, std::string> CurrentEnvironment();

// Where a child starts and where its output goes. Empty paths: the child keeps this process's
// working directory, and its output goes to /dev/null.
struct ChildSetup {
  std::vector<std::string> arguments;  // the program (looked up on PATH) and its arguments
  std::map<std::string, std::string> environment;
  std::string workingDirectory;
  std::string stdoutPath;
  std::string stderrPath;
  int inheritedFd = -1;  // one descriptor that the child keeps open, or -1
};

// Starts the child and returns its process id, or -1 with the reason when it could not be
// started. A program that cannot be executed ends at once with status 127.
pid_t StartChild(const ChildSetup& setup, std::string* reason);

// Waits up to the deadline for the child to end. Returns true with its wait status once it has
// ended (and is reaped); false if it is still running at the deadline.
bool WaitForChild(pid_t pid, int timeoutMs, int* status);

// Ends the child if it is still running (SIGTERM, then SIGKILL after the grace period) and reaps
// it. Safe to call with -1.
void StopChild(pid_t pid, int graceMs);

// Runs a command to its end, with everything it prints on stdout collected into output. A command
// still running at the deadline is killed. Returns the wait status, or -1 if it could not be
// started or was killed at the deadline; reason then says why.
int RunCommand(const std::vector<std::string>& arguments,
               const std::map<std::string, std::string>& environment, const std::string& scratchDirectory,
               int timeoutMs, std::string* output, std::string* reason);

// Whether the program can be found on PATH (or, when it holds a slash, exists as an executable).
bool ProgramExists(const std::string& program);

// A wait status in words: "exit status 0", "killed by signal 9".
std::string DescribeStatus(int status);

std::string ReadWholeFile(const std::string& path);

}  // namespace e2e
