// The child process runner on Windows: CreateProcess with pipes for what the child prints.
// What POSIX alone has (file size and memory limits, file-mode powers, another user) is not
// offered: the tests that need it are built for POSIX only.
#include "child_process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace {

// The exit code a child ended by finishChildWithin gets, as SIGKILL's status on POSIX.
constexpr UINT kKilledCode = 0xC000013A;

// The process handles of the children started, by process id, kept until each is waited for
// so that the id names no other process meanwhile.
std::mutex processesHeld;
std::map<pid_t, HANDLE> processes;

HANDLE processOf(pid_t pid) {
    const std::lock_guard<std::mutex> hold(processesHeld);
    const auto found = processes.find(pid);
    return found == processes.end() ? nullptr : found->second;
}

void forgetProcess(pid_t pid) {
    const std::lock_guard<std::mutex> hold(processesHeld);
    const auto found = processes.find(pid);
    if (found != processes.end()) {
        CloseHandle(found->second);
        processes.erase(found);
    }
}

// One argument as the C runtime's parser takes it back: quoted, with the backslashes before a
// quote doubled.
std::string quoted(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos)
        return argument;
    std::string text = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        text.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        text += c;
    }
    text.append(backslashes * 2, '\\');
    return text + "\"";
}

std::string upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return text;
}

// Environment names compare without case on Windows.
bool leftOut(const ChildSpec& spec, const std::string& name) {
    const std::string key = upper(name);
    for (const std::string& pattern : spec.unsetEnvironment) {
        const bool isPrefix = !pattern.empty() && pattern.back() == '*';
        const std::string wanted =
            upper(isPrefix ? pattern.substr(0, pattern.size() - 1) : pattern);
        if (isPrefix ? key.compare(0, wanted.size(), wanted) == 0 : key == wanted)
            return true;
    }
    for (const auto& setting : spec.setEnvironment) {
        if (key == upper(setting.first))
            return true;
    }
    return false;
}

std::string environmentBlock(const ChildSpec& spec) {
    std::string block;
    char* const strings = GetEnvironmentStringsA();
    for (const char* entry = strings; *entry != '\0'; entry += std::strlen(entry) + 1) {
        const std::string text = entry;
        // Entries such as "=C:=C:\..." keep each drive's current directory.
        const std::size_t equals = text.find('=', 1);
        if (!leftOut(spec, text.substr(0, equals)))
            block += text + '\0';
    }
    FreeEnvironmentStringsA(strings);
    for (const auto& [name, value] : spec.setEnvironment)
        block += name + "=" + value + '\0';
    return block + '\0';
}

struct Pipe {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
};

// The write end is inherited by the child; the read end stays this process's own.
Pipe makePipe() {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    Pipe pipe;
    if (!CreatePipe(&pipe.read, &pipe.write, &inherit, 0) ||
        !SetHandleInformation(pipe.read, HANDLE_FLAG_INHERIT, 0))
        throw std::runtime_error("pipe failed");
    return pipe;
}

UniqueFd descriptorOf(HANDLE handle) {
    return UniqueFd(_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY));
}

void drain(UniqueFd& source, std::string& target) {
    if (!source.valid())
        return;
    char buffer[4096];
    for (;;) {
        const int got = _read(source.get(), buffer, sizeof buffer);
        if (got <= 0)
            break;
        target.append(buffer, static_cast<std::size_t>(got));
    }
    source.reset();
}

// Both pipes at once, so that a child that fills one is never left waiting on it.
void collect(UniqueFd& output, UniqueFd& errors, ChildResult& result) {
    std::thread errorReader([&] { drain(errors, result.errors); });
    drain(output, result.output);
    errorReader.join();
}

int exitStatusOf(pid_t pid) {
    const HANDLE process = processOf(pid);
    if (process == nullptr)
        return -1;
    WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    forgetProcess(pid);
    // A child killed by TerminateProcess (below) did not exit by itself.
    return code == kKilledCode ? -1 : static_cast<int>(code);
}

} // namespace

void StartedChild::abandon() {
    output_.reset();
    errors_.reset();
    if (pid_ >= 0) {
        exitStatusOf(pid_);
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
    std::string commandLine = quoted(spec.argv0.empty() ? spec.program : spec.argv0);
    for (const std::string& argument : spec.arguments)
        commandLine += " " + quoted(argument);
    std::string environment = environmentBlock(spec);

    const Pipe output = makePipe();
    Pipe errors;
    if (!spec.mergeStderr)
        errors = makePipe();
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE input = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output.write;
    startup.hStdError = spec.mergeStderr ? output.write : errors.write;
    PROCESS_INFORMATION made{};
    const BOOL created = CreateProcessA(
        program.c_str(), &commandLine[0], nullptr, nullptr, TRUE, CREATE_NEW_PROCESS_GROUP,
        &environment[0], spec.workingDirectory.empty() ? nullptr : spec.workingDirectory.c_str(),
        &startup, &made);
    const DWORD error = created ? 0 : GetLastError();
    // Only the child may hold the write ends, so that each pipe ends when the child does.
    CloseHandle(input);
    CloseHandle(output.write);
    if (errors.write != nullptr)
        CloseHandle(errors.write);
    started.output_ = descriptorOf(output.read);
    if (errors.read != nullptr)
        started.errors_ = descriptorOf(errors.read);
    if (!created) {
        started.startError_ =
            error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ENOENT : EACCES;
        started.output_.reset();
        started.errors_.reset();
        return started;
    }
    CloseHandle(made.hThread);
    {
        const std::lock_guard<std::mutex> hold(processesHeld);
        processes[static_cast<pid_t>(made.dwProcessId)] = made.hProcess;
    }
    started.pid_ = static_cast<pid_t>(made.dwProcessId);
    return started;
}

ChildResult finishChild(StartedChild&& started) {
    ChildResult result;
    result.startError = started.startError_;
    if (started.pid_ < 0)
        return result;
    collect(started.output_, started.errors_, result);
    result.exitStatus = exitStatusOf(started.pid_);
    started.pid_ = -1;
    return result;
}

ChildResult finishChildWithin(StartedChild&& started, std::chrono::milliseconds limit,
                              bool& killed) {
    killed = false;
    ChildResult result;
    result.startError = started.startError_;
    if (started.pid_ < 0)
        return result;
    std::thread reader([&] { collect(started.output_, started.errors_, result); });
    const HANDLE process = processOf(started.pid_);
    if (WaitForSingleObject(process, static_cast<DWORD>(limit.count())) == WAIT_TIMEOUT) {
        TerminateProcess(process, kKilledCode);
        killed = true;
    }
    reader.join();
    result.exitStatus = exitStatusOf(started.pid_);
    started.pid_ = -1;
    return result;
}

std::string findOnPath(const std::string& program) {
    const char* const path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ';')) {
        for (const char* extension : {"", ".exe"}) {
            const std::string candidate = (dir.empty() ? "." : dir) + "\\" + program + extension;
            const DWORD attributes = GetFileAttributesA(candidate.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES &&
                (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                return candidate;
        }
    }
    return "";
}

// POSIX file modes, which the tests of permission faults set, mean nothing to Windows: those
// tests skip themselves.
bool fileModesCanBind() {
    return false;
}

ScopedFileModesBind::ScopedFileModesBind() = default;
ScopedFileModesBind::~ScopedFileModesBind() = default;

bool ScopedFileModesBind::binds() const {
    return false;
}

pid_t goneProcessId() {
    ChildSpec spec;
    spec.program = "C:\\windows\\system32\\cmd.exe";
    spec.arguments = {"/c", "exit"};
    StartedChild started = startChild(spec);
    const pid_t pid = started.pid();
    finishChild(std::move(started));
    return pid;
}
