// The test runner of child processes: fork and exec with the output in pipes drained by poll,
// and a close-on-exec pipe through which the child reports a failure before its program ran.
#include "child_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#endif

namespace {

struct Pipe {
    UniqueFd read;
    UniqueFd write;
};

// Both ends close on exec, so that a child started meanwhile keeps no copy past its own exec
// (a kept write end would hold off the end of another child's output). The child a pipe is
// for takes its end by dup2, which does not carry the flag over.
Pipe makePipe() {
    int ends[2];
#ifdef __linux__
    if (pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    return Pipe{UniqueFd(ends[0]), UniqueFd(ends[1])};
#else
    if (pipe(ends) != 0)
        throw std::runtime_error("pipe failed");
    Pipe made{UniqueFd(ends[0]), UniqueFd(ends[1])};
    if (fcntl(ends[0], F_SETFD, FD_CLOEXEC) != 0 || fcntl(ends[1], F_SETFD, FD_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    return made;
#endif
}

std::string nameOf(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

bool leftOut(const ChildSpec& spec, const std::string& name) {
    for (const std::string& pattern : spec.unsetEnvironment) {
        const bool isPrefix = !pattern.empty() && pattern.back() == '*';
        if (isPrefix ? name.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0
                     : name == pattern)
            return true;
    }
    for (const auto& setting : spec.setEnvironment) {
        if (name == setting.first)
            return true;
    }
    return false;
}

std::vector<std::string> childEnvironment(const ChildSpec& spec) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!leftOut(spec, nameOf(*entry)))
            entries.emplace_back(*entry);
    }
    for (const auto& [name, value] : spec.setEnvironment)
        entries.push_back(name + "=" + value);
    return entries;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    result.reserve(texts.size());
    for (std::string& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

#ifdef __linux__
// Root reads and writes whatever the file modes say because of two capabilities.
constexpr int kFileModePowers[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH};

bool readPowers(__user_cap_data_struct (&sets)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, sets) == 0;
}

bool writePowers(__user_cap_data_struct (&sets)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, sets) == 0;
}

void clearFileModePowers(__user_cap_data_struct (&sets)[2], bool forGood) {
    for (const int power : kFileModePowers) {
        const unsigned bit = 1u << (power % 32);
        __user_cap_data_struct& set = sets[power / 32];
        set.effective &= ~bit;
        if (forGood) {
            set.permitted &= ~bit;
            set.inheritable &= ~bit;
        }
    }
}

// Taken out of the bounding set they stay out across exec; taken out of the other sets they
// are gone now.
bool giveUpFileModeOverride() {
    for (const int power : kFileModePowers) {
        if (prctl(PR_CAPBSET_DROP, power, 0, 0, 0) != 0)
            return false;
    }
    __user_cap_data_struct sets[2] = {};
    if (!readPowers(sets))
        return false;
    clearFileModePowers(sets, true);
    return writePowers(sets);
}
#else
bool giveUpFileModeOverride() {
    errno = ENOSYS;
    return false;
}
#endif

// A user other than root meets the file modes anyway.
bool bindFileModes() {
    return geteuid() != 0 || giveUpFileModeOverride();
}

// Everything the child needs, made ready before fork: after it only async-signal-safe calls.
struct ChildSetup {
    const char* program;
    char** argv;
    char** envp;
    const char* workingDirectory; // null: the parent's
    bool limitFileSize;
    rlimit fileSize;
    bool limitAddressSpace;
    rlimit addressSpace;
    bool bindFileModes;
    bool changeUser;
    uid_t uid;
    gid_t gid;
    int output;
    int errors;
    int report; // the write end of the failure report
};

[[noreturn]] void failInChild(int report) {
    const int error = errno != 0 ? errno : ECHILD;
    // Should the report not get through, the exit status 127 still tells of the failure.
    if (write(report, &error, sizeof error) < 0) {
    }
    _exit(127);
}

[[noreturn]] void becomeChild(const ChildSetup& setup) {
    const int nullInput = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nullInput < 0 || dup2(nullInput, STDIN_FILENO) < 0 ||
        dup2(setup.output, STDOUT_FILENO) < 0 || dup2(setup.errors, STDERR_FILENO) < 0)
        failInChild(setup.report);
    if (setup.workingDirectory != nullptr && chdir(setup.workingDirectory) != 0)
        failInChild(setup.report);
    if (setup.limitFileSize && setrlimit(RLIMIT_FSIZE, &setup.fileSize) != 0)
        failInChild(setup.report);
    if (setup.limitAddressSpace && setrlimit(RLIMIT_AS, &setup.addressSpace) != 0)
        failInChild(setup.report);
    if (setup.bindFileModes && !bindFileModes())
        failInChild(setup.report);
    if (setup.changeUser &&
        (setgroups(0, nullptr) != 0 || setgid(setup.gid) != 0 || setuid(setup.uid) != 0))
        failInChild(setup.report);
    execve(setup.program, setup.argv, setup.envp);
    failInChild(setup.report);
}

// The errno the child reported, or 0 when the report pipe closed empty at its exec.
int readReport(const UniqueFd& report) {
    int error = 0;
    ssize_t got = 0;
    do {
        got = read(report.get(), &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

// Reads both pipes until the child has closed them, so that neither can fill up and block it.
// Takes in what poll found ready on the two pipes; a pipe at its end is closed.
void readReady(const pollfd (&fds)[2], UniqueFd* const (&sources)[2],
               std::string* const (&targets)[2]) {
    for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || fds[i].revents == 0)
            continue;
        char buffer[4096];
        const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
        if (got > 0)
            targets[i]->append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            sources[i]->reset();
    }
}

void collect(UniqueFd& output, UniqueFd& errors, ChildResult& result) {
    UniqueFd* const sources[2] = {&output, &errors};
    std::string* const targets[2] = {&result.output, &result.errors};
    while (output.valid() || errors.valid()) {
        // poll passes over the negative descriptor of a closed or absent pipe.
        pollfd fds[2] = {{output.get(), POLLIN, 0}, {errors.get(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("poll failed");
        }
        readReady(fds, sources, targets);
    }
}

// False when waitpid fails for another reason than a signal.
bool waitFor(pid_t pid, int& status) {
    pid_t got = 0;
    do {
        got = waitpid(pid, &status, 0);
    } while (got < 0 && errno == EINTR);
    return got == pid;
}

} // namespace

void StartedChild::abandon() {
    // Closed pipes first: a child still writing then ends instead of blocking the wait.
    output_.reset();
    errors_.reset();
    if (pid_ >= 0) {
        int status = 0;
        waitFor(pid_, status);
        pid_ = -1;
    }
}

StartedChild startChild(const ChildSpec& spec) {
    StartedChild started;
    const std::string program = programToRun(spec);
    if (program.empty()) {
        started.startError_ = ENOENT;
        return started;
    }
    std::vector<std::string> argvTexts{spec.argv0.empty() ? spec.program : spec.argv0};
    argvTexts.insert(argvTexts.end(), spec.arguments.begin(), spec.arguments.end());
    std::vector<std::string> envTexts = childEnvironment(spec);
    std::vector<char*> argv = pointers(argvTexts);
    std::vector<char*> envp = pointers(envTexts);

    Pipe output = makePipe();
    Pipe errors;
    if (!spec.mergeStderr)
        errors = makePipe();
    Pipe report = makePipe();
    const rlim_t limit = static_cast<rlim_t>(spec.fileSizeLimit.value_or(0));
    const ChildSetup setup{program.c_str(),
                           argv.data(),
                           envp.data(),
                           spec.workingDirectory.empty() ? nullptr : spec.workingDirectory.c_str(),
                           spec.fileSizeLimit.has_value(),
                           rlimit{limit, limit},
                           spec.addressSpaceLimit.has_value(),
                           rlimit{static_cast<rlim_t>(spec.addressSpaceLimit.value_or(0)),
                                  static_cast<rlim_t>(spec.addressSpaceLimit.value_or(0))},
                           spec.bindFileModes,
                           spec.user.has_value(),
                           spec.user ? spec.user->first : 0,
                           spec.user ? spec.user->second : 0,
                           output.write.get(),
                           spec.mergeStderr ? output.write.get() : errors.write.get(),
                           report.write.get()};

    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0)
        becomeChild(setup);
    started.pid_ = child;
    // Only the child may hold the write ends, so that each pipe ends when the child does.
    output.write.reset();
    errors.write.reset();
    report.write.reset();
    started.output_ = std::move(output.read);
    started.errors_ = std::move(errors.read);
    started.startError_ = readReport(report.read);
    return started;
}

ChildResult finishChild(StartedChild&& started) {
    ChildResult result;
    result.startError = started.startError_;
    if (started.pid_ < 0)
        return result;
    collect(started.output_, started.errors_, result);
    int status = 0;
    if (!waitFor(started.pid_, status))
        throw std::runtime_error("waitpid failed");
    started.pid_ = -1;
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

namespace {

// True once the child has ended; it is left to be reaped by finishChild.
bool hasEnded(pid_t pid) {
    siginfo_t info{};
    int result = 0;
    do {
        result = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    } while (result < 0 && errno == EINTR);
    return result == 0 && info.si_pid == pid;
}

// Drains the pipes while waiting, so that a child that prints much is not taken for one that
// blocks. False when the child was still running at the deadline.
bool awaitEnd(pid_t pid, std::chrono::milliseconds limit, UniqueFd& output, UniqueFd& errors,
              ChildResult& early) {
    using Clock = std::chrono::steady_clock;
    constexpr std::chrono::milliseconds kGlance(10);
    const Clock::time_point deadline = Clock::now() + limit;
    UniqueFd* const sources[2] = {&output, &errors};
    std::string* const targets[2] = {&early.output, &early.errors};
    while (!hasEnded(pid)) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline)
            return false;
        const auto wait = std::min<Clock::duration>(kGlance, deadline - now);
        pollfd fds[2] = {{output.get(), POLLIN, 0}, {errors.get(), POLLIN, 0}};
        const int timeout =
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count());
        if (poll(fds, 2, std::max(timeout, 1)) < 0 && errno != EINTR)
            throw std::runtime_error("poll failed");
        readReady(fds, sources, targets);
    }
    return true;
}

} // namespace

ChildResult finishChildWithin(StartedChild&& started, std::chrono::milliseconds limit,
                              bool& killed) {
    killed = false;
    ChildResult early;
    if (started.pid_ >= 0 &&
        !awaitEnd(started.pid_, limit, started.output_, started.errors_, early)) {
        kill(started.pid_, SIGKILL);
        killed = true;
    }
    ChildResult result = finishChild(std::move(started));
    result.output = early.output + result.output;
    result.errors = early.errors + result.errors;
    return result;
}

std::string findOnPath(const std::string& program) {
    const char* const path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        struct stat info {};
        if (access(candidate.c_str(), X_OK) == 0 && stat(candidate.c_str(), &info) == 0 &&
            S_ISREG(info.st_mode))
            return candidate;
    }
    return "";
}

bool fileModesCanBind() {
    // The powers are given up in a child of its own, which this process keeps.
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0)
        _exit(bindFileModes() ? 0 : 1);
    int status = 0;
    if (!waitFor(child, status))
        throw std::runtime_error("waitpid failed");
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

#ifdef __linux__
ScopedFileModesBind::ScopedFileModesBind() {
    __user_cap_data_struct sets[2] = {};
    if (!readPowers(sets))
        return;
    saved_ = {sets[0].effective, sets[1].effective};
    clearFileModePowers(sets, false);
    changed_ = writePowers(sets);
}

ScopedFileModesBind::~ScopedFileModesBind() {
    __user_cap_data_struct sets[2] = {};
    if (!changed_ || !readPowers(sets))
        return;
    sets[0].effective = saved_[0];
    sets[1].effective = saved_[1];
    writePowers(sets);
}
#else
ScopedFileModesBind::ScopedFileModesBind() = default;
ScopedFileModesBind::~ScopedFileModesBind() = default;
#endif

bool ScopedFileModesBind::binds() const {
    return geteuid() != 0 || changed_;
}

SleepingChild::SleepingChild() {
    ChildSpec spec;
    spec.program = "sleep";
    spec.searchPath = true;
    spec.arguments = {"60"};
    child_ = startChild(spec);
}

SleepingChild::~SleepingChild() {
    if (child_.pid() > 0)
        kill(child_.pid(), SIGKILL);
}

pid_t goneProcessId() {
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}
