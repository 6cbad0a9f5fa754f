// A console that went away (cron's pipe closed, a pager quit) must not end a run half-way: the
// run does all its work, and its status says what it did.
#include "sandbox.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs talven ROBOT in C:\WORK with its standard output a pipe that nobody reads: every write
// to it fails with EPIPE. Returns the exit status, or -1 when a signal ended the run.
int runWithReaderGone(const Sandbox& sandbox) {
    int fds[2];
    if (pipe(fds) != 0)
        return -2;
    close(fds[0]);
    const std::string drive = "TALVEN_DRIVE_C=" + sandbox.drive.path();
    const std::string work = sandbox.drive / "WORK";
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
        if (chdir(work.c_str()) != 0)
            _exit(126);
        char* const argv[] = {const_cast<char*>(TALVEN_BINARY), const_cast<char*>("ROBOT"),
                              nullptr};
        char* const envp[] = {const_cast<char*>(drive.c_str()), nullptr};
        execve(TALVEN_BINARY, argv, envp);
        _exit(127);
    }
    close(fds[1]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ConsoleGone, TheRunDoesItsWorkAndEndsWithItsOwnStatus) {
    Sandbox sandbox;
    sandbox.makeFile("OUT/B.ZIP", 200);
    sandbox.writeConfig(Config::typical().set("INIT_SCAN", "Yes"));

    EXPECT_EQ(runWithReaderGone(sandbox), 0);
    EXPECT_TRUE(sandbox.isCompleteMessage("1.msg"));
    EXPECT_EQ(sandbox.log(), logLine("B.ZIP", 200));
    EXPECT_TRUE(sandbox.drive.exists("DB/DBRIDGE.RSN"));
}

} // namespace
