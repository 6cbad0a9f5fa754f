#include "talven_process.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

TalvenRun runTalven(const TalvenInvocation& invocation) {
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

    TalvenRun run;
    collect(outputPipe[0], errorPipe[0], run);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
