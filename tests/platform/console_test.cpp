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

// On a terminal the rule is U+2550 when the locale's character set is UTF-8 (LC_ALL, then
// LC_CTYPE, then LANG, the first set and not empty) and the code page byte under any other.
TEST(Console, RuleIsUtf8OnATerminalWhoseLocaleIsUtf8) {
    const struct Case {
        const char* lcAll;
        const char* lcCtype;
        const char* lang;
        bool utf8;
    } cases[] = {
        {nullptr, nullptr, "C.UTF-8", true}, {nullptr, nullptr, "de_DE.utf8", true},
        {"", "en_US.UTF-8", "C", true},      {"C", "en_US.UTF-8", "C.UTF-8", false},
        {nullptr, nullptr, "C", false},      {nullptr, nullptr, "de_DE.ISO-8859-1", false},
        {nullptr, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcCtype ? c.lcCtype : "-") +
                     " " + (c.lang ? c.lang : "-"));
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            GTEST_SKIP() << "no pseudo-terminal";
        const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
        ASSERT_GE(terminal, 0);
        {
            const ScopedEnv all("LC_ALL", c.lcAll ? c.lcAll : "");
            const ScopedEnv ctype("LC_CTYPE", c.lcCtype ? c.lcCtype : "");
            const ScopedEnv lang("LANG", c.lang ? c.lang : "");
            const StdoutTo redirect(terminal);
            platform::consoleWriteRule(3);
            std::fflush(stdout);
        }
        char shown[16] = {};
        const ssize_t got = read(master, shown, sizeof shown);
        EXPECT_EQ(std::string(shown, got > 0 ? static_cast<std::size_t>(got) : 0),
                  c.utf8 ? "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90" : "\xCD\xCD\xCD");
        close(terminal);
        close(master);
    }
}

} // namespace
