// talven-msg shows files of any size in bounded memory: a text is shown up to 1 MiB, cut with a
// line that tells how much was left out, and the messages after it in a packet are read on as
// before; a 3 GB file under an address-space limit of 1.5 GB is told of, never an abort.
#include "message_fixtures.h"
#include "run_program.h"
#include "support/address_space.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMiB = 1024 * 1024;

TEST(BoundedMemory, ALongTextIsShownCutWithWhatWasLeftOut) {
    TempDir dir;
    const std::string text(3 * kMiB, 'x');
    FidoMessage message = netmail("2:250/100", "2:250/1", "long", text.c_str());
    writeStoredMessage(message, dir / "1.msg");
    std::vector<FidoMessage> packed = {message,
                                       netmail("2:250/100", "2:250/1", "after", "Short.\r")};
    writePacket(packed, dir / "in.pkt");
    const std::string cut =
        "[cut here: " + std::to_string(2 * kMiB) + " more bytes of text left out]";

    const ProgramRun stored = runTalvenMsg({dir / "1.msg"});
    EXPECT_EQ(stored.status, 0) << stored.err;
    EXPECT_NE(stored.out.find(std::string(kMiB, 'x') + "\n    " + cut + "\n"), std::string::npos);
    EXPECT_EQ(stored.out.find(std::string(kMiB + 1, 'x')), std::string::npos);

    const ProgramRun json = runTalvenMsg({"--json", dir / "1.msg"});
    EXPECT_EQ(json.status, 0);
    EXPECT_NE(json.out.find(",\"text_left_out\":" + std::to_string(2 * kMiB) + "}"),
              std::string::npos);

    const ProgramRun packet = runTalvenMsg({"--packet", dir / "in.pkt"});
    EXPECT_EQ(packet.status, 0) << packet.err;
    EXPECT_NE(packet.out.find(cut), std::string::npos);
    EXPECT_NE(packet.out.find("Short."), std::string::npos);
}

TEST(BoundedMemory, AFileOfThreeGigabytesIsShownWithinALimitOfOneAndAHalf) {
    if (!addressSpaceCanBeLimited())
        GTEST_SKIP() << "a sanitizer build reserves more address space than any limit";
    TempDir dir;
    { std::ofstream make(dir / "big.msg"); }
    fs::resize_file(dir / "big.msg", 3ULL * 1024 * kMiB);
    // A text of 150 MiB behind a header, for a limit of 100 MB: kept whole, it would not fit.
    FidoMessage message = netmail("2:250/100", "2:250/1", "long", "");
    writeStoredMessage(message, dir / "long.msg");
    {
        std::string head(190, '\0');
        std::ifstream(dir / "long.msg").read(head.data(), 190);
        std::ofstream out(dir / "long.msg", std::ios::binary | std::ios::trunc);
        out << head;
        const std::string block(kMiB, 'y');
        for (int i = 0; i < 150; ++i)
            out << block;
    }
    const struct Case {
        const char* what;
        unsigned long long limit;
        std::vector<std::string> arguments;
        int status;
        std::string err;
    } cases[] = {
        {"a sparse stored message", 1500000ULL * 1024, {dir / "big.msg"}, 0, ""},
        {"a sparse packet",
         1500000ULL * 1024,
         {"--packet", dir / "big.msg"},
         1,
         "talven-msg: " + dir / "big.msg" + ": not a mail packet"},
        {"a stored message of 150 MiB", 100ULL * kMiB, {dir / "long.msg"}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = runTalvenMsgWithin(c.limit, c.arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
    }
}

} // namespace
