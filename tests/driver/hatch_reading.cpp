/*
 * Builds the shared file echo configuration and turns a flow file back into records: it splits the
 * text at CRLF, takes the lines in pairs and parses each TIC from the host path its second line
 * names.
 */
#include "hatch_reading.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

Config fileEcho() {
    return Config::typical()
        .remove("MESSAGE_DIR")
        .add("OUTBOUND_DIR", "C:\\outb")
        .add("FILE_AREA", "NODEDIFF")
        .set("SCAN_PATTERN", "*.*");
}

std::vector<Hatched> hatchedIn(const Sandbox& sandbox, const std::string& flow) {
    std::vector<Hatched> hatched;
    std::string text = sandbox.drive.read(flow);
    std::vector<std::string> lines;
    for (std::size_t at = 0, end = 0; at < text.size(); at = end + 2) {
        end = text.find("\r\n", at);
        // A last line without its CRLF is dropped.
        if (end == std::string::npos)
            break;
        lines.push_back(text.substr(at, end - at));
    }
    // Five lines make two records: a file line left without a TIC line is passed over.
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        EXPECT_EQ(lines[i + 1].rfind('^', 0), 0U) << lines[i + 1];
        const std::string ticPath = lines[i + 1].substr(1);
        std::ifstream in(ticPath, std::ios::binary);
        const std::string ticText((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
        hatched.push_back({lines[i], ticPath, fido::readTic(ticText), ticText});
    }
    return hatched;
}
