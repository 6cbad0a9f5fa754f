// crashmail reads the stored messages that FidoMessage::writeStored writes: `crashmail SCAN`
// exports them, understands names, subject, date, both 4D addresses (zones from INTL, points
// from FMPT/TOPT), attributes and body as written, marks them Sent, and packs them so that
// readPacked gets the same fields back.
#include "fido/attributes.h"
#include "fido/fido_address.h"
#include "fido/fido_date.h"
#include "fido/fido_message.h"
#include "fido/version.h"
#include "peer/crashmail_peer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using peer::CrashmailSite;
using peer::PackedMessage;

namespace {

constexpr std::uint16_t kSent = 0x0008;
constexpr const char* kPid = fido::kProgramName;

// One message as the run driver would write it. Addresses are in the form crashmail logs
// them: zone:net/node, with .point only for a point.
struct StoredCase {
    const char* label;
    const char* fromName;
    const char* toName;
    const char* subject;
    const char* origin;
    const char* destination;
    std::uint16_t attribute;
    std::uint16_t cost;
    const char* date;
    const char* body;
    // Local is dropped in the packet; Private, Crash, FileAttached and Hold travel.
    std::uint16_t packedAttribute;
};

// The kludge lines the writer puts before the body, spelled out independently of it.
std::string expectedKludges(const FidoAddress& origin, const FidoAddress& destination) {
    const auto part = [](const FidoAddress& a) {
        return std::to_string(a.getZone()) + ":" + std::to_string(a.getNet()) + "/" +
               std::to_string(a.getNode());
    };
    std::string kludges = "\001INTL " + part(destination) + " " + part(origin) + "\r\n";
    if (origin.getPoint() != 0)
        kludges += "\001FMPT " + std::to_string(origin.getPoint()) + "\r\n";
    if (destination.getPoint() != 0)
        kludges += "\001TOPT " + std::to_string(destination.getPoint()) + "\r\n";
    return kludges + "\001PID " + kPid + "\r\n";
}

void writeMessage(const StoredCase& c, const std::string& path) {
    FidoMessage message;
    message.setFromName(c.fromName);
    message.setToName(c.toName);
    message.setSubject(c.subject);
    message.setDate(FidoDate(c.date));
    message.setOrigin(FidoAddress(c.origin));
    message.setDestination(FidoAddress(c.destination));
    message.setAttribute(c.attribute);
    message.setCost(c.cost);
    message.setText(c.body);
    message.makeIntl();
    message.makeFmpt();
    message.makeTopt();
    message.makePid(kPid);
    message.writeStored(path.c_str());
    ASSERT_EQ(message.getError(), fido::kNoError) << path;
}

std::uint16_t storedAttribute(const std::string& path) {
    FidoMessage message;
    message.readStored(path.c_str());
    EXPECT_EQ(message.getError(), fido::kNoError) << path;
    return message.getAttribute();
}

class CrashmailExport : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!peer::onPath("crashmail"))
            GTEST_SKIP() << "crashmail is not on PATH; install the crashmail package to run "
                            "the interoperability tests";
    }
};

const std::string kFullName(35, 'N');
const std::string kFullSubject = std::string(70, 'S') + "!";

const StoredCase kCases[] = {
    {"node to node, CR LF body", "Ada Sender", "Bob Sysop", "Files for you", "2:250/100", "2:250/1",
     fido::attribute::kPrivate | fido::attribute::kLocal, 0, "05 Mar 93  14:07:09",
     "First line\r\nSecond line\r\n", fido::attribute::kPrivate},
    {"point to point, crash, bare LF body", "Cy Point", "Di Point", "From one point to another",
     "2:250/100.3", "2:251/7.12", fido::attribute::kCrash | fido::attribute::kLocal, 12,
     "22 Dec 26  09:30:00", "Bare LF\nline ends\n", fido::attribute::kCrash},
    {"zone to zone point, hold, high cost", "Ed Abroad", "Flo Overseas", "Across zones",
     "1:153/150", "3:633/260.2",
     fido::attribute::kPrivate | fido::attribute::kHoldForPickup | fido::attribute::kLocal, 40000,
     "31 Dec 99  23:59:59", "No final line end",
     fido::attribute::kPrivate | fido::attribute::kHoldForPickup},
    {"full-width names and subject, empty body", kFullName.c_str(), kFullName.c_str(),
     kFullSubject.c_str(), "2:250/100.1", "2:250/2", fido::attribute::kLocal, 0,
     "29 Feb 96  00:00:01", "", 0},
};

TEST_F(CrashmailExport, ScanExportsStoredMessagesAsWritten) {
    CrashmailSite site;
    int number = 2; // crashmail keeps 1.msg as its high-water slot and never exports it
    for (const StoredCase& c : kCases)
        writeMessage(c, site.netmailFile(number++));

    const peer::RunResult scan = site.run("SCAN");
    ASSERT_EQ(scan.exitCode, 0) << scan.output;
    EXPECT_EQ(site.loggedMessages("EXPORTED").size(), std::size(kCases)) << scan.output;
    const std::vector<PackedMessage> packed = peer::readPackets(site.outboundPackets());
    EXPECT_EQ(packed.size(), std::size(kCases));

    number = 2;
    for (const StoredCase& c : kCases) {
        SCOPED_TRACE(c.label);
        const std::string file = site.netmailFile(number++);
        EXPECT_EQ(site.loggedMessage("EXPORTED", c.subject),
                  (std::vector<std::string>{c.fromName, c.toName, c.subject, c.date, c.origin,
                                            c.destination}));
        EXPECT_EQ(storedAttribute(file), c.attribute | kSent);

        const FidoAddress origin(c.origin);
        const FidoAddress destination(c.destination);
        const PackedMessage m = peer::findBySubject(packed, c.subject);
        EXPECT_EQ(m.origNet, origin.getNet());
        EXPECT_EQ(m.origNode, origin.getNode());
        EXPECT_EQ(m.destNet, destination.getNet());
        EXPECT_EQ(m.destNode, destination.getNode());
        EXPECT_EQ(m.attribute, c.packedAttribute);
        EXPECT_EQ(m.cost, c.cost);
        EXPECT_EQ(m.date, c.date);
        EXPECT_EQ(m.fromName, c.fromName);
        EXPECT_EQ(m.toName, c.toName);
        peer::expectForwardedText(m.text, expectedKludges(origin, destination) + c.body);
    }
}

// The run driver puts the paths of the attached files, separated by blanks, in the subject.
// crashmail sends each one: it copies the file into the outbound directory, lists the copy in
// the flow file of the destination, and names the files by their base names in the packet.
TEST_F(CrashmailExport, FileAttachSubjectSendsTheNamedFiles) {
    CrashmailSite site;
    site.dir().write("a.zip", "first attachment");
    site.dir().write("b.txt", "second attachment");
    const std::string subject = (site.dir() / "a.zip") + " " + (site.dir() / "b.txt");
    if (subject.size() > 71)
        GTEST_SKIP() << "the temporary directory's path is too long for a subject of two paths";
    const StoredCase attach = {"file attach",
                               "Gus Files",
                               "Hal Sysop",
                               subject.c_str(),
                               "2:250/100",
                               "2:250/4",
                               fido::attribute::kFileAttached | fido::attribute::kLocal,
                               0,
                               "02 Jan 26  03:04:05",
                               "a.zip 16\r\nb.txt 17\r\n",
                               fido::attribute::kFileAttached};
    writeMessage(attach, site.netmailFile(2));

    const peer::RunResult scan = site.run("SCAN");
    ASSERT_EQ(scan.exitCode, 0) << scan.output;
    EXPECT_EQ(site.loggedMessage("EXPORTED", subject),
              (std::vector<std::string>{attach.fromName, attach.toName, subject, attach.date,
                                        attach.origin, attach.destination}));
    EXPECT_EQ(storedAttribute(site.netmailFile(2)), attach.attribute | kSent);

    const std::vector<PackedMessage> packed = peer::readPackets(site.outboundPackets());
    const PackedMessage m = peer::findBySubject(packed, "a.zip b.txt");
    EXPECT_EQ(m.attribute, attach.packedAttribute);
    EXPECT_EQ(m.destNode, 4);
    peer::expectForwardedText(
        m.text,
        expectedKludges(FidoAddress(attach.origin), FidoAddress(attach.destination)) + attach.body);

    EXPECT_EQ(site.dir().read("outbound/a.zip"), "first attachment");
    EXPECT_EQ(site.dir().read("outbound/b.txt"), "second attachment");
    const std::vector<std::string> flows = site.flowFiles();
    ASSERT_EQ(flows.size(), 1u);
    const std::string flow = peer::readFile(flows[0]);
    EXPECT_NE(flow.find("^" + site.outbound() + "/a.zip\n"), std::string::npos) << flow;
    EXPECT_NE(flow.find("^" + site.outbound() + "/b.txt\n"), std::string::npos) << flow;
}

} // namespace
