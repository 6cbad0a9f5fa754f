// The outbound's layout both ways: every name a writer gives a node's files is read back as
// that node's, for zones of three and four hex digits, points and every flavour; names that
// are no part of the layout are told apart.
#include "fido/outbound_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using fido::Flavour;
using Kind = fido::OutboundEntry::Kind;

// Holds the outbound naming functions to literal names and then feeds those names to the parsing
// side, so that a mistake made alike in both directions still shows. nodeNames builds the names
// for one address; zoneOfFolder takes the zone folder apart and outboundEntry the other names. The
// later tests give these parsers names they must refuse, and flowLine one line for each prefix.
// The tests share no state.
TEST(OutboundLayout, EveryNameWrittenIsReadBackAsItsNode) {
    // Net and node take four hex digits each, so net 250 and node 1 give 00fa0001. For a point
    // that stem moves to the folder's name and the file is named by the point alone: 65535 gives
    // 0000ffff. Zones 4095 and 4096 stand on either side of the step from three digits to four.
    const struct {
        std::uint16_t zone, net, node, point;
        const char* zoneFolder;
        const char* pointFolder;
        const char* stem;
    } cases[] = {
        {2, 250, 1, 0, "", "", "00fa0001"},
        {1, 1, 2, 0, "outb.001", "", "00010002"},
        {4095, 65535, 65535, 0, "outb.fff", "", "ffffffff"},
        {4096, 1, 2, 0, "outb.1000", "", "00010002"},
        {65535, 3, 4, 7, "outb.ffff", "00030004.pnt", "00000007"},
        {2, 250, 1, 65535, "", "00fa0001.pnt", "0000ffff"},
    };
    // Flavours, packets and flows are matched by index, so a new flavour needs the same place in
    // all three and a higher bound in the loop below.
    const Flavour flavours[] = {Flavour::Normal, Flavour::Crash, Flavour::Hold, Flavour::Direct,
                                Flavour::Immediate};
    const char* const packets[] = {".out", ".cut", ".hut", ".dut", ".iut"};
    const char* const flows[] = {".flo", ".clo", ".hlo", ".dlo", ".ilo"};
    for (const auto& c : cases) {
        for (std::size_t f = 0; f < 5; ++f) {
            SCOPED_TRACE(std::to_string(c.zone) + ":" + std::to_string(c.net) + "/" +
                         std::to_string(c.node) + "." + std::to_string(c.point) + " " +
                         fido::flavourName(flavours[f]));
            const fido::NodeNames names =
                fido::nodeNames("outb", 2, c.zone, c.net, c.node, c.point, flavours[f]);
            EXPECT_EQ(names.zoneFolder, c.zoneFolder);
            EXPECT_EQ(names.pointFolder, c.pointFolder);
            EXPECT_EQ(names.stem, c.stem);
            EXPECT_EQ(names.packet, std::string(c.stem) + packets[f]);
            EXPECT_EQ(names.flow, std::string(c.stem) + flows[f]);
            EXPECT_EQ(names.busy, std::string(c.stem) + ".bsy");
            // Zone 2 is passed to nodeNames as the outbound's own zone and gets no folder, so
            // there is no name to read back.
            if (!names.zoneFolder.empty()) {
                EXPECT_EQ(fido::zoneOfFolder("outb", names.zoneFolder), c.zone);
                EXPECT_EQ(fido::zoneOfFolder("OUTB", names.zoneFolder), c.zone) << "any case";
            }
            if (!names.pointFolder.empty()) {
                const auto folder = fido::outboundEntry(names.pointFolder);
                ASSERT_TRUE(folder);
                EXPECT_EQ(folder->kind, Kind::PointFolder);
                EXPECT_EQ(folder->high, c.net);
                EXPECT_EQ(folder->low, c.node);
            }
            for (const auto& [name, kind] :
                 {std::pair<std::string, Kind>{names.packet, Kind::Packet},
                  {names.flow, Kind::Flow},
                  {names.busy, Kind::Busy}}) {
                const auto entry = fido::outboundEntry(name);
                ASSERT_TRUE(entry) << name;
                EXPECT_EQ(entry->kind, kind) << name;
                // A busy file's name carries no flavour: it is the same .bsy in all five rounds.
                if (kind != Kind::Busy) {
                    EXPECT_EQ(entry->flavour, flavours[f]) << name;
                }
                // For 00000007 in 00030004.pnt the low half is point 7; net 3 and node 4 can be
                // learnt only from the folder's name.
                EXPECT_EQ(entry->low, c.point != 0 ? c.point : c.node) << name;
                if (c.point == 0) {
                    EXPECT_EQ(entry->high, c.net) << name;
                }
            }
        }
    }
}

TEST(OutboundLayout, NamesThatAreNoPartOfTheLayout) {
    // The letter for the normal flavour depends on the kind of file, o in .out and f in .flo, so
    // .olo and .fut are both refused. 0fa0001 is one digit short.
    for (const char* name :
         {"readme.txt", "00fa0001.xut", "00fa0001.olo", "00fa0001.fut", "0fa0001.out",
          "00fa0001.outx", "00fg0001.out", "m0mw969s.tic", "00fa0001.alias", "talven.seq"})
        EXPECT_FALSE(fido::outboundEntry(name)) << name;
    EXPECT_TRUE(fido::outboundEntry("00FA0001.HLO")) << "any case";
    // outb.000 has a valid length but names zone 0; outb.00 and outb.10000 have a digit too few
    // and a digit too many.
    for (const char* entry :
         {"outb.00", "outb.10000", "outb.000", "outb.0g1", "outbx003", "other.003", "outb.003.old"})
        EXPECT_FALSE(fido::zoneOfFolder("outb", entry)) << entry;
}

TEST(OutboundLayout, FlowLinePrefixes) {
    const struct {
        const char* line;
        const char* path;
        char prefix;
        bool toSend;
    } cases[] = {
        {"/f/a.zip", "/f/a.zip", '\0', true}, {"^/f/a.tic", "/f/a.tic", '^', true},
        {"-/f/a.zip", "/f/a.zip", '-', true}, {"#/f/a.zip", "/f/a.zip", '#', true},
        {"@/f/a.zip", "/f/a.zip", '@', true}, {"~/f/a.zip", "/f/a.zip", '~', false},
        {"!comment", "comment", '!', false},  {"", "", '\0', true},
    };
    // The prefix is taken off the path even when the line is not to be sent. An empty line still
    // gives toSend true, so that flag alone does not mean there is a path.
    for (const auto& c : cases) {
        const fido::FlowLine line = fido::flowLine(c.line);
        EXPECT_EQ(line.path, c.path) << c.line;
        EXPECT_EQ(line.prefix, c.prefix) << c.line;
        EXPECT_EQ(line.toSend, c.toSend) << c.line;
    }
}

} // namespace
