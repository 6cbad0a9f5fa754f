// A file that grows while a hatch reads it for its CRC is passed over with a warning, and
// offered again by the next run: the TIC never describes bytes the file no longer holds. The
// file is changed for real, by a host double that appends to it as the run reads it.
#include "driver/run/run.h"
#include "platform/pass_through_os.h"
#include "sandbox.h"
#include "support/console_recorder.h"
#include "support/temp_dir.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// Appends a byte to the file whose path ends in `name` at the first read of it.
class GrowingFileOs final : public platform::PassThroughOs {
  public:
    explicit GrowingFileOs(std::string name)
        : PassThroughOs(platform::os()), name_(std::move(name)), inForce_(*this) {}

    platform::HostStatus openFile(const char* path, const platform::OpenRequest& request,
                                  int& fd) override {
        const platform::HostStatus status = inner().openFile(path, request, fd);
        const std::string opened = path;
        if (status && opened.size() >= name_.size() &&
            opened.compare(opened.size() - name_.size(), name_.size(), name_) == 0) {
            watched_ = fd;
            path_ = opened;
        }
        return status;
    }

    platform::HostStatus read(int fd, void* buffer, std::size_t count, std::size_t& got) override {
        const platform::HostStatus status = inner().read(fd, buffer, count, got);
        if (fd == watched_ && !grown_) {
            grown_ = true;
            const int appending = ::open(path_.c_str(), O_WRONLY | O_APPEND);
            EXPECT_EQ(::write(appending, "+", 1), 1);
            ::close(appending);
        }
        return status;
    }

  private:
    std::string name_;
    int watched_ = -1;
    std::string path_;
    bool grown_ = false;
    platform::ScopedOs inForce_;
};

TEST(HatchChangingFile, AFileThatGrowsWhileItIsReadWaitsForTheNextRun) {
    TALVEN_SKIP_ON_WINDOWS("under wine the growth through a second descriptor is not seen");
    Sandbox sandbox;
    sandbox.drive.makeDir("outb");
    sandbox.drive.write("OUT/GROWING.ZIP", "123456789");
    sandbox.drive.write("OUT/STILL.ZIP", "still");
    sandbox.writeConfig(Config::typical()
                            .remove("MESSAGE_DIR")
                            .add("OUTBOUND_DIR", "C:\\outb")
                            .add("FILE_AREA", "NODEDIFF"));
    int status = -1;
    std::vector<std::string> lines;
    {
        const ScopedEnv drive("TALVEN_DRIVE_C", sandbox.drive.path());
        const ScopedCwd work(sandbox.drive / "WORK");
        const char* const argv[] = {"talven", "--quiet", "ROBOT"};
        const ConsoleRecorder console;
        const GrowingFileOs growing("/GROWING.ZIP");
        status = driver::runTalven(3, argv);
        lines = console.lines();
    }

    EXPECT_EQ(status, 0);
    EXPECT_EQ(lines, std::vector<std::string>{"File " + (sandbox.drive / "OUT/GROWING.ZIP") +
                                              " not hatched: it changed while it was read"});
    EXPECT_EQ(sandbox.log(), logLine("STILL.ZIP", 5));
    const std::string flow = sandbox.drive.read("outb/00fa0001.hlo");
    EXPECT_EQ(flow.find("GROWING.ZIP"), std::string::npos) << flow;

    const TalvenRun next = sandbox.run();
    EXPECT_EQ(next.exitStatus, 0) << next.output;
    EXPECT_NE(sandbox.log().find("GROWING.ZIP"), std::string::npos) << "offered and hatched";
    EXPECT_NE(sandbox.drive.read("outb/00fa0001.hlo").find("GROWING.ZIP"), std::string::npos);
}

} // namespace
