// talven-msg on an outbound: --packet reads an outbound's *.?ut like any packet, and
// --outbound lists every node's packets (with their messages) and flow files (each line,
// marked when its file is missing), across the zone siblings and point folders.
#include "fido/attributes.h"
#include "fido/fido_message.h"
#include "fido/packet_header.h"
#include "run_program.h"
#include "support/temp_dir.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives the bytes of a whole packet with one message, addressed alike in the packet header and in
// the message. The subject is what the tests search for to tell one packet from another.
std::string packetFor(const FidoAddress& destination, const std::string& subject) {
    FidoMessage message;
    message.setOrigin(FidoAddress(2, 250, 100, 0));
    message.setDestination(destination);
    message.setFromName("Robot");
    message.setToName("Sysop");
    message.setSubject(subject.c_str());
    message.setText("Hi\r");
    return fido::packetHeader(FidoAddress(2, 250, 100, 0), destination,
                              FidoDate(2026, 1, 1, 0, 0, 0), "") +
           message.packedBytes() + fido::packetEnd();
}

// An outbound whose file names carry the addresses in hex: 00fa0001 is net 250, node 1, since 0xfa
// is 250. The .pnt folder holds that node's points, here 00000007 for point 7, and outb.003 is the
// sibling for zone 3, where 000a0002 is 10/2.
struct Outbound {
    TempDir dir;
    Outbound() {
        dir.write("outb/00fa0001.hut", packetFor(FidoAddress(2, 250, 1, 0), "b.zip "));
        // b.zip is written below and gone.zip never is, so the listing has one line of each kind.
        // The line ends are mixed on purpose of the checks: CRLF twice, then a bare LF. In these
        // expressions / binds tighter than +, so each path is complete before the text is joined
        // to it.
        dir.write("outb/00fa0001.hlo", dir / "b.zip" + "\r\n" + dir / "gone.zip" + "\r\n~/sent\n");
        dir.write("b.zip", "b");
        dir.write("outb/00fa0001.pnt/00000007.CUT", packetFor(FidoAddress(2, 250, 1, 7), "p.zip "));
        dir.write("outb.003/000a0002.out", packetFor(FidoAddress(3, 10, 2, 0), "z.zip "));
        dir.write("outb/readme.txt", "not an outbound file");
    }
};

TEST(OutboundView, PacketReadsAnOutboundPacket) {
    const Outbound outbound;
    const ProgramRun run = runTalvenMsg({"--packet", outbound.dir / "outb/00fa0001.hut"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Subject:    b.zip "), std::string::npos) << run.out;
}

TEST(OutboundView, ListsEveryNodesPacketsAndFlowLines) {
    TALVEN_SKIP_ON_WINDOWS("its expectations are spelled in POSIX host paths");
    const Outbound outbound;
    const std::string root = outbound.dir.path();
    const ProgramRun run = runTalvenMsg({"--outbound", root + "/outb"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The newline right behind b.zip and ~/sent matters: it proves that neither line carries the
    // "(not found)" mark.
    const std::string expectedInOrder[] = {
        "Flow file 250/1 hold: " + root + "/outb/00fa0001.hlo\n",
        "    " + root + "/b.zip\n",
        "    " + root + "/gone.zip (not found)\n",
        "    ~/sent\n",
        "Packet 250/1 hold: " + root + "/outb/00fa0001.hut\n",
        "Subject:    b.zip ",
        "Packet 250/1.7 crash: " + root + "/outb/00fa0001.pnt/00000007.CUT\n",
        "Subject:    p.zip ",
        "Packet 3:10/2 normal: " + root + "/outb.003/000a0002.out\n",
        "Subject:    z.zip ",
    };
    std::size_t at = 0;
    for (const std::string& part : expectedInOrder) {
        // Each search starts where the last match ended, so the parts must appear in this order,
        // with other output allowed between them.
        const std::size_t found = run.out.find(part, at);
        // Must stop the test on a miss: npos plus the part's size would wrap around to a small
        // offset and the next search would start from there.
        ASSERT_NE(found, std::string::npos) << "missing after offset " << at << ": " << part << "\n"
                                            << run.out;
        at = found + part.size();
    }
    // A file whose name is not of the outbound's form is passed over without a word.
    EXPECT_EQ(run.out.find("readme"), std::string::npos);
}

TEST(OutboundView, JsonGivesOneObjectPerFlowLineAndMessage) {
    TALVEN_SKIP_ON_WINDOWS("its expectations are spelled in POSIX host paths");
    const Outbound outbound;
    const ProgramRun run = runTalvenMsg({"--outbound", "--json", outbound.dir / "outb"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\"line\":\"" + outbound.dir / "gone.zip" + "\",\"exists\":false}"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\"line\":\"" + outbound.dir / "b.zip" + "\",\"exists\":true}"),
              std::string::npos);
    EXPECT_NE(run.out.find("\"subject\":\"z.zip \""), std::string::npos);
}

TEST(OutboundView, ADamagedPacketOrAMissingDirectoryIsReported) {
    const Outbound outbound;
    // Five bytes cannot hold a packet header, so this file is reported by name and the run ends
    // with status 1.
    outbound.dir.write("outb/00fa0009.out", "short");
    const ProgramRun damaged = runTalvenMsg({"--outbound", outbound.dir / "outb"});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_NE(damaged.err.find("00fa0009.out: not a mail packet"), std::string::npos)
        << damaged.err;
    const ProgramRun missing = runTalvenMsg({"--outbound", outbound.dir / "nowhere"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no such directory"), std::string::npos) << missing.err;
    // Two modes at once are a usage error, status 2, unlike the status 1 of a directory that is
    // not there.
    EXPECT_EQ(runTalvenMsg({"--outbound", "--packet", "x"}).status, 2);
}

// Each prefix as the mailer reads it, and a packet's bare names looked up through the node's
// flow file: found where its line names a file, missing where its line names none or there is
// no line, whatever the current directory holds.
TEST(OutboundView, FlowPrefixesAndAttachmentsThroughTheFlowFile) {
    TempDir dir;
    FidoMessage message;
    message.setOrigin(FidoAddress(2, 250, 100, 0));
    message.setDestination(FidoAddress(2, 250, 1, 0));
    // The subject holds bare names; with the file-attached attribute set they are looked up in the
    // .flo of the same node, which gives their full paths.
    message.setSubject("a.zip b.zip c.zip d.zip ");
    message.setAttribute(fido::attribute::kFileAttached);
    message.setText("Hi\r");
    dir.write("outb/00fa0001.out",
              fido::packetHeader(FidoAddress(2, 250, 100, 0), FidoAddress(2, 250, 1, 0),
                                 FidoDate(2026, 1, 1, 0, 0, 0), "") +
                  message.packedBytes() + fido::packetEnd());
    dir.write("files/a.zip", "a");
    dir.write("files/b.zip", "b");
    dir.write("files/c.zip", "c");
    // One line for each prefix: ^, -, #, @ and ~. The files a, b and c exist, d and e do not. The
    // @ line for d.zip is therefore marked "(not found)", but the ~ line for e.zip is expected
    // without a mark.
    dir.write("outb/00fa0001.flo", "^" + dir / "files/a.zip" + "\r\n-" + dir / "files/b.zip" +
                                       "\r\n#" + dir / "files/c.zip" + "\r\n@" +
                                       dir / "files/d.zip" + "\r\n~" + dir / "files/e.zip\r\n");
    const ProgramRun run = runTalvenMsg({"--outbound", dir / "outb"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Flow lines are shown with their prefix, attachments without it. "Attached:   " is 12
    // characters wide, and the later names are indented by as many blanks. d.zip still gets its
    // full path from the flow file, with "(not found here)" behind it.
    for (const std::string& part :
         {"    -" + dir / "files/b.zip" + "\n", "    @" + dir / "files/d.zip" + " (not found)\n",
          "    ~" + dir / "files/e.zip" + "\n", "Attached:   " + dir / "files/a.zip" + "\n",
          "            " + dir / "files/b.zip" + "\n", "            " + dir / "files/c.zip" + "\n",
          "            " + dir / "files/d.zip" + " (not found here)\n"})
        EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
    EXPECT_EQ(run.out.find(dir / "files/b.zip (not found)"), std::string::npos) << run.out;
}

} // namespace
