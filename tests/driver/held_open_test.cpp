// Windows: a file that another program holds open without read sharing (an upload still
// being written) cannot be read now, and is passed over with a warning, unrecorded, in
// either mode, until the program lets it go.
#include "check_reading.h"
#include "sandbox.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// The file at `path`, open for writing and shared with no one, until the object goes.
class HeldOpen {
  public:
    explicit HeldOpen(const std::string& path)
        : handle_(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldOpen() { release(); }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
    void release() {
        if (held())
            CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

  private:
    HANDLE handle_;
};

TEST(HeldOpenFile, IsPassedOverWithAWarningUntilItIsLetGo) {
    for (const MailWay& c : mailWays()) {
        SCOPED_TRACE(c.name);
        Sandbox sandbox;
        sandbox.drive.makeDir("NETMAIL");
        sandbox.drive.makeDir("outb");
        sandbox.writeConfig(c.config);
        sandbox.makeFile("OUT/B.ZIP", 1);
        sandbox.makeFile("OUT/C.ZIP", 2);
        HeldOpen upload(sandbox.drive / "OUT/C.ZIP");
        ASSERT_TRUE(upload.held());

        const TalvenRun first = sandbox.run();
        EXPECT_EQ(first.exitStatus, 0) << first.output;
        const std::vector<std::string> lines = linesAfterBanner(first.output);
        ASSERT_EQ(lines.size(), 1u) << first.output;
        EXPECT_NE(lines[0].find("C.ZIP not sent: it cannot be read"), std::string::npos)
            << lines[0];
        EXPECT_EQ(sandbox.log(), logLine("B.ZIP", 1));

        upload.release();
        const TalvenRun second = sandbox.run();
        EXPECT_EQ(second.exitStatus, 0);
        EXPECT_EQ(second.output, banner());
        EXPECT_EQ(sandbox.log(), logLine("B.ZIP", 1) + logLine("C.ZIP", 2));
    }
}

} // namespace
