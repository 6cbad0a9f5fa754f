// What talven-msg says of a file whose reading the host refuses, in-process: each fault is
// injected through the seam at the n-th call of its kind, on real files, and the words come
// from the cause the host layer kept.
#include "message_fixtures.h"
#include "msgview/show_file.h"
#include "support/faulty_os.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::Call;
using platform::HostFault;

class CountingWriter : public msgview::MessageWriter {
  public:
    void write(const msgview::MessageRecord&) override { ++shown; }
    int shown = 0;
};

struct Fault {
    Call call;
    int nth;
    HostFault error;
};

struct Case {
    const char* what;
    bool packet;
    Fault fault;
    std::string problem;
    int shown;
};

// talven-msg opens and reads the file first, in full; the toolkit opens and reads it after.
TEST(ReadFault, TheProblemIsToldFromTheCauseTheHostGave) {
    const char* const header = "the message header could not be read (a read error)";
    const Case cases[] = {
        {"EACCES at the open",
         false,
         {Call::OpenFile, 1, HostFault::NoPermission},
         "cannot be opened for reading",
         0},
        {"ENOENT at the open", false, {Call::OpenFile, 1, HostFault::NotFound}, "no such file", 0},
        {"EISDIR at the open",
         false,
         {Call::OpenFile, 1, HostFault::IsDirectory},
         "is a directory, not a stored message",
         0},
        {"EIO at the first read", false, {Call::Read, 1, HostFault::IoError}, header, 0},
        {"EIO at the toolkit's read", false, {Call::Read, 3, HostFault::IoError}, header, 0},
        {"EACCES at the toolkit's open",
         false,
         {Call::OpenFile, 2, HostFault::NoPermission},
         "cannot be opened for reading",
         0},
        {"EACCES at a packet's open",
         true,
         {Call::OpenFile, 1, HostFault::NoPermission},
         "cannot be opened for reading",
         0},
        {"ENOTDIR at a packet's open",
         true,
         {Call::OpenFile, 1, HostFault::NotDirectory},
         "no such file",
         0},
        {"EIO at a packet's first read",
         true,
         {Call::Read, 1, HostFault::IoError},
         "cannot be read (a read error)",
         0},
    };
    TempDir dir;
    FidoMessage message = netmail("2:250/100", "2:250/1", "stored", "A stored message.\r");
    writeStoredMessage(message, dir / "1.msg");
    std::vector<FidoMessage> packed = {message};
    writePacket(packed, dir / "in.pkt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FaultyOs faulty;
        faulty.fail(c.fault.call, c.fault.nth, c.fault.error);
        CountingWriter writer;

        const std::string problem = c.packet ? msgview::showPacket(dir / "in.pkt", writer)
                                             : msgview::showStoredMessage(dir / "1.msg", writer);

        EXPECT_EQ(problem, c.problem);
        EXPECT_EQ(writer.shown, c.shown);
        EXPECT_EQ(faulty.injected(), 1);
    }
}

} // namespace
