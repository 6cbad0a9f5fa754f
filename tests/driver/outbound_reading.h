// Reading back what a run left in an outbound: the messages of a packet as readPacked takes
// them, whether it reads to its closing word, and the lines of flow files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PackedRecord {
    std::string toName;
    std::string subject;
    std::string text;
    std::uint16_t attribute = 0;
    int origNode = 0;
    int destNode = 0;
};

struct PacketContents {
    std::vector<PackedRecord> messages;
    // readPacked met the closing zero word, and it is the file's last two bytes.
    bool closed = false;
    // readPacked met the closing zero word, with or without bytes after it (what an append
    // cut before its last step leaves, which no tosser reads).
    bool closingWordMet = false;
};

// Walks the packet at host path `path` with FidoMessage::readPacked.
PacketContents readPacket(const std::string& path);

// The lines of a flow file (CR LF or LF), without their line ends.
std::vector<std::string> flowLines(const std::string& bytes);

// Host paths of the files below `directory` (recursively) whose extension, after its first
// letter, is `suffix` ("ut" for packets, "lo" for flow files).
std::vector<std::string> outboundFiles(const std::string& directory, const std::string& suffix);

// Makes every busy flag in the outbound folder at host path `directory` two minutes old, as a
// killed run's flags are by the time the next run starts: their process is gone, so the next
// run removes them at once. Returns how many there were.
int ageBusyFlags(const std::string& directory);
