// Runs a program as a child process and collects what it printed and how it ended: the one
// runner behind the helpers that start talven, talven-msg and the crashmail tools in tests.
#pragma once

#include "test_host.h"

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The process id of a child that has ended and been waited for: a number that, for a while,
// names no process on this machine.
pid_t goneProcessId();

// An owned file descriptor, closed when the object goes.
class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release();
    void reset(int fd = -1);

  private:
    int fd_ = -1;
};

struct ChildSpec {
    // A path; with searchPath a bare name looked up in the PATH directories instead.
    std::string program;
    bool searchPath = false;
    // Element 0 of the argument vector, as the child sees it; the program when empty.
    std::string argv0;
    // The arguments after element 0.
    std::vector<std::string> arguments;
    // Host directory the child starts in; this process's own when empty.
    std::string workingDirectory;
    // Left out of this process's environment for the child: a name, or with a final '*'
    // every name that begins with what stands before it.
    std::vector<std::string> unsetEnvironment;
    // Set in the child after the removals, in place of any value it would inherit.
    std::vector<std::pair<std::string, std::string>> setEnvironment;
    // RLIMIT_FSIZE for the child, in bytes.
    std::optional<unsigned long long> fileSizeLimit;
    // RLIMIT_AS for the child, in bytes: its memory cannot grow past it.
    std::optional<unsigned long long> addressSpaceLimit;
    // Runs the child without the powers by which root passes over file modes, so that a
    // directory of mode 0555 refuses it new files as it refuses anyone (see
    // fileModesCanBind).
    bool bindFileModes = false;
    // The user and group the child runs as (root can give them), with no other groups.
    std::optional<std::pair<uid_t, gid_t>> user;
    // Standard error goes into the pipe of standard output, the two interleaved as written.
    bool mergeStderr = false;
};

struct ChildResult {
    std::string output; // standard output; with mergeStderr standard error as well
    std::string errors; // standard error; empty with mergeStderr
    // The exit status, or -1 when the child did not exit by itself (a signal killed it) or
    // was never started.
    int exitStatus = -1;
    // 0 when the program was started; otherwise the errno of what failed before it could
    // be: the PATH lookup, or in the child the working directory, the limit, the capability
    // drop or the exec itself (the child then exits with 127).
    int startError = 0;
};

// A child that has been started and not yet waited for. Dropped unfinished, it closes its
// pipes and waits for the child, so that no zombie outlives it.
class StartedChild {
  public:
    StartedChild() = default;
    StartedChild(StartedChild&& other) noexcept;
    StartedChild& operator=(StartedChild&& other) noexcept;
    StartedChild(const StartedChild&) = delete;
    StartedChild& operator=(const StartedChild&) = delete;
    ~StartedChild();

    // The child's process id, for a test that signals it; -1 when none was started.
    pid_t pid() const { return pid_; }

  private:
    friend StartedChild startChild(const ChildSpec& spec);
    friend ChildResult finishChild(StartedChild&& started);
    friend ChildResult finishChildWithin(StartedChild&& started, std::chrono::milliseconds limit,
                                         bool& killed);

    void abandon();

    pid_t pid_ = -1;
    UniqueFd output_;
    UniqueFd errors_; // not valid with mergeStderr
    int startError_ = 0;
};

// Starts the child, its standard input /dev/null, and returns at once, so that several can
// run side by side. Throws std::runtime_error when no pipe or process can be made.
StartedChild startChild(const ChildSpec& spec);

#ifndef _WIN32
// A process that has just started and sleeps for a while: a running process younger than
// anything a test backdates. Killed (SIGKILL) and waited for when the object goes.
class SleepingChild {
  public:
    SleepingChild();
    ~SleepingChild();
    SleepingChild(const SleepingChild&) = delete;
    SleepingChild& operator=(const SleepingChild&) = delete;
    pid_t pid() const { return child_.pid(); }

  private:
    StartedChild child_;
};
#endif
// Collects what the child prints until it closes its output, then waits for its end.
ChildResult finishChild(StartedChild&& started);
// Starts the child and waits for it.
ChildResult runChild(const ChildSpec& spec);
// Like finishChild, but a child that has not ended within `limit` is killed (SIGKILL) and
// `killed` is set, so that a test of a program that might block for ever ends all the same.
ChildResult finishChildWithin(StartedChild&& started, std::chrono::milliseconds limit,
                              bool& killed);

// The program a child of `spec` runs: spec.program, or with searchPath the one findOnPath
// finds; empty when the lookup finds none.
std::string programToRun(const ChildSpec& spec);

// The first executable regular file of that name in the PATH directories (an empty entry
// standing for the current directory); empty when there is none.
std::string findOnPath(const std::string& program);

// True when a child with bindFileModes is refused what the file modes forbid: always for a
// user other than root; for root, where this process may give up the powers that override
// them (Linux capabilities). Tests of permission faults skip themselves otherwise.
bool fileModesCanBind();

// For the lifetime of the object, this process is refused what the file modes forbid, root
// too: the powers by which root passes over them leave its effective set and come back after.
// binds() tells whether that holds (always for a user other than root).
class ScopedFileModesBind {
  public:
    ScopedFileModesBind();
    ~ScopedFileModesBind();
    ScopedFileModesBind(const ScopedFileModesBind&) = delete;
    ScopedFileModesBind& operator=(const ScopedFileModesBind&) = delete;

    bool binds() const;

  private:
    std::array<unsigned, 2> saved_{};
    bool changed_ = false;
};
