#include "platform/console.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Points standard output at `fd` for the lifetime of the object.
class StdoutTo {
  public:
    explicit StdoutTo(int fd) : saved_(dup(STDOUT_FILENO)) {
        std::fflush(stdout);
        dup2(fd, STDOUT_FILENO);
    }
    ~StdoutTo() {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
    StdoutTo(const StdoutTo&) = delete;
    StdoutTo& operator=(const StdoutTo&) = delete;

  private:
    int saved_;
};

TEST(Console, LinesEndInLineFeedAndRuleIsCodePageBytesInAFile) {
    TempDir dir;
    const int fd = open((dir / "out").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0666);
    ASSERT_GE(fd, 0);
    {
        const StdoutTo redirect(fd);
        platform::consoleWriteRule(54);
        platform::consoleEndLine();
        platform::consoleWrite("Fatal: ");
        platform::consoleLine("cannot open C:\\NETMAIL\\18.MSG");
        // Each line end flushes: the line is in the file before anything else happens.
        EXPECT_EQ(dir.read("out"),
                  std::string(54, '\xCD') + "\nFatal: cannot open C:\\NETMAIL\\18.MSG\n");
    }
    close(fd);
}

TEST(Console, RuleIsUtf8OnATerminal) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        GTEST_SKIP() << "no pseudo-terminal";
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    {
        const StdoutTo redirect(terminal);
        platform::consoleWriteRule(3);
        std::fflush(stdout);
    }
    char shown[16] = {};
    EXPECT_EQ(read(master, shown, sizeof shown), 9);
    EXPECT_EQ(std::string(shown), "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90");
    close(terminal);
    close(master);
}

} // namespace
