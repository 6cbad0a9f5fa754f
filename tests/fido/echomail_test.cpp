// The lines that make a packed message echomail: SEEN-BY lines sorted and folded under 80
// columns with each net written once a line, an origin line cut to 79 characters, MSGID with
// a 4D address, and the AREA tag read back from a text.
#include "fido/echomail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A net is written before its first node only, and nodes sort as numbers: 5 comes before 100,
// though as text it would come after.
TEST(Echomail, SeenByListsEachNetOnceALineSortedAndFolded) {
    EXPECT_EQ(fido::seenByLines({FidoAddress("2:250/100"), FidoAddress("2:250/5")}),
              "SEEN-BY: 250/5 100\r");
    // Zone and point are dropped and duplicates merged: both 1:2/3 entries give one 3, and
    // 1:250/100.7 gives plain 100. Net 2 precedes net 250 whatever the order given.
    EXPECT_EQ(
        fido::seenByLines({FidoAddress("1:250/100.7"), FidoAddress("1:2/3"), FidoAddress("1:250/5"),
                           FidoAddress("1:2/1"), FidoAddress("1:2/3")}),
        "SEEN-BY: 2/1 3 250/5 100\r");
    // A hundred nodes at five characters each, blank included, cannot fit one line, so folding
    // must happen.
    std::vector<FidoAddress> many;
    for (int node = 1000; node < 1100; ++node)
        many.emplace_back(2, 5020, node, 0);
    const std::string lines = fido::seenByLines(many);
    std::size_t count = 0;
    for (std::size_t at = 0; at < lines.size(); ++count) {
        const std::size_t end = lines.find('\r', at);
        ASSERT_NE(end, std::string::npos);
        const std::string line = lines.substr(at, end - at);
        // The carriage return is not counted, and a folded line must name the net again, since
        // each line is read by itself.
        EXPECT_LT(line.size(), fido::kSeenByLineLimit) << line;
        EXPECT_EQ(line.rfind("SEEN-BY: 5020/", 0), 0U) << line;
        at = end + 1;
    }
    // Shows that the loop ran and that the list was really folded.
    EXPECT_GT(count, 1U);
}

TEST(Echomail, TheOriginLineKeepsTo79CharactersAndHoldsNoControlByte) {
    const FidoAddress origin("2:250/100.3");
    EXPECT_EQ(fido::originLine("File Robot", origin), " * Origin: File Robot (2:250/100.3)\r");
    // The name gives way, not the address: the closing blank, bracketed address and carriage
    // return, 15 characters, stay whole. The limit leaves out the carriage return, hence the 1
    // added.
    const std::string line = fido::originLine(std::string(100, 'x') + "\x01", origin);
    EXPECT_EQ(line.size(), fido::kOriginLineLimit + 1);
    EXPECT_EQ(line.substr(line.size() - 15), " (2:250/100.3)\r");
    EXPECT_EQ(fido::originLine("a\x01z", origin), " * Origin: a z (2:250/100.3)\r");
}

TEST(Echomail, KludgesAndTheAreaTag) {
    // The serial number is padded to eight hex digits. MSGID keeps zone and point, while PATH
    // drops both.
    EXPECT_EQ(fido::msgidLine(FidoAddress("2:250/100.3"), 0xabcdU),
              "\x01MSGID: 2:250/100.3 0000abcd\r");
    EXPECT_EQ(fido::pathLine(FidoAddress("2:250/100.3")), "\x01PATH: 250/100\r");
    EXPECT_EQ(fido::areaLine("NEWFILES"), "AREA:NEWFILES\r");
    EXPECT_EQ(fido::echomailArea("AREA:NEWFILES\r\x01MSGID: x\r"), "NEWFILES");
    EXPECT_EQ(fido::echomailArea("AREA: NEWFILES \r"), "NEWFILES");
    // Blanks around the tag are dropped, but one before AREA means the text is not echomail.
    EXPECT_EQ(fido::echomailArea(" AREA:NEWFILES\r"), "");
    EXPECT_EQ(fido::echomailArea("\x01INTL 2:250/1 2:250/100\r"), "");
}

} // namespace
