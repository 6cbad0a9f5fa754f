#include "talven_process.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#endif

extern char** environ;

namespace {

std::vector<std::string> childEnvironment(const TalvenInvocation& invocation) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "TALVEN_DRIVE_", 13) != 0)
            entries.emplace_back(*entry);
    }
    for (const auto& [name, value] : invocation.environment)
        entries.push_back(name + "=" + value);
    return entries;
}

// A pipe whose ends the child does not keep past exec, but for the copies it makes.
void makePipe(int ends[2]) {
    if (pipe(ends) != 0 || fcntl(ends[0], F_SETFD, FD_CLOEXEC) != 0 ||
        fcntl(ends[1], F_SETFD, FD_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

#ifdef __linux__
// Root reads and writes whatever the file modes say because of two capabilities. Taken out of
// the bounding set they stay out across exec; taken out of the other sets they are gone now.
bool giveUpFileModeOverride() {
    const int powers[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH};
    for (const int power : powers) {
        if (prctl(PR_CAPBSET_DROP, power, 0, 0, 0) != 0)
            return false;
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct sets[2] = {};
    if (syscall(SYS_capget, &header, sets) != 0)
        return false;
    for (const int power : powers) {
        const unsigned bit = 1u << (power % 32);
        __user_cap_data_struct& set = sets[power / 32];
        set.effective &= ~bit;
        set.permitted &= ~bit;
        set.inheritable &= ~bit;
    }
    return syscall(SYS_capset, &header, sets) == 0;
}
#else
bool giveUpFileModeOverride() {
    return false;
}
#endif

// A user other than root meets the file modes anyway.
bool bindFileModes() {
    return geteuid() != 0 || giveUpFileModeOverride();
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void becomeTalven(const TalvenInvocation& invocation, char** argv, char** envp,
                               int outputPipe, int errorPipe) {
    const int nullInput = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nullInput < 0 || dup2(nullInput, STDIN_FILENO) < 0 || dup2(outputPipe, STDOUT_FILENO) < 0 ||
        dup2(errorPipe, STDERR_FILENO) < 0 || chdir(invocation.workingDirectory.c_str()) != 0)
        _exit(127);
    if (invocation.fileSizeLimit >= 0) {
        const rlimit limit{static_cast<rlim_t>(invocation.fileSizeLimit),
                           static_cast<rlim_t>(invocation.fileSizeLimit)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(127);
    }
    if (invocation.fileModesBind && !bindFileModes())
        _exit(127);
    execve(TALVEN_BINARY, argv, envp);
    _exit(127);
}

// Reads both pipes until the child has closed them, so that neither can fill up and block it.
void collect(int outputPipe, int errorPipe, TalvenRun& run) {
    pollfd fds[2] = {{outputPipe, POLLIN, 0}, {errorPipe, POLLIN, 0}};
    std::string* targets[2] = {&run.output, &run.errors};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("poll failed");
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                targets[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

} // namespace

StartedTalven startTalven(const TalvenInvocation& invocation) {
    std::vector<std::string> argvTexts{invocation.argv0};
    argvTexts.insert(argvTexts.end(), invocation.arguments.begin(), invocation.arguments.end());
    std::vector<std::string> envTexts = childEnvironment(invocation);
    std::vector<char*> argv = pointers(argvTexts);
    std::vector<char*> envp = pointers(envTexts);

    int outputPipe[2];
    int errorPipe[2];
    makePipe(outputPipe);
    makePipe(errorPipe);
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0)
        becomeTalven(invocation, argv.data(), envp.data(), outputPipe[1], errorPipe[1]);
    close(outputPipe[1]);
    close(errorPipe[1]);
    return StartedTalven{child, outputPipe[0], errorPipe[0]};
}

TalvenRun finishTalven(const StartedTalven& started) {
    TalvenRun run;
    collect(started.outputPipe, started.errorPipe, run);
    int status = 0;
    while (waitpid(started.pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TalvenRun runTalven(const TalvenInvocation& invocation) {
    return finishTalven(startTalven(invocation));
}

bool fileModesBindRuns() {
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0)
        _exit(bindFileModes() ? 0 : 1);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
