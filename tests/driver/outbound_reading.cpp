/*
 * Turns what lies in an outbound into plain values that tests can compare. Packets are decoded by
 * FidoMessage, flow text is split in memory, and the two directory walks find files by extension.
 * The functions share no state, and only ageBusyFlags changes the disk.
 */
#include "outbound_reading.h"

#include "fido/fido_message.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

PacketContents readPacket(const std::string& path) {
    PacketContents contents;
    FidoMessage message(path.c_str());
    for (;;) {
        message.readPacked();
        const int error = message.getError();
        // The offset is taken as the closing word's place: at offset 300, a size of 302 sets both
        // flags, 310 only closingWordMet, 301 neither.
        if (error == fido::kNotPackedMessage) {
            const auto size = static_cast<std::int64_t>(fs::file_size(path));
            contents.closed =
                message.getPacketOffset() <= 0 ? size == 60 : message.getPacketOffset() + 2 == size;
            contents.closingWordMet =
                message.getPacketOffset() <= 0 ? size >= 60 : message.getPacketOffset() + 2 <= size;
            return contents;
        }
        // Any other error keeps the messages read so far and leaves both flags false.
        if (error != fido::kNoError)
            return contents;
        contents.messages.push_back(
            {message.getToName(), message.getSubject(), message.getText() ? message.getText() : "",
             message.getAttribute(), message.getOrigNode(), message.getDestNode()});
    }
}

std::vector<std::string> flowLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) {
        // getline removes only the LF; a last line without its end is still returned.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> outboundFiles(const std::string& directory, const std::string& suffix) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        const std::string extension = entry.path().extension().string();
        // The length test comes first because substr(2) throws on an empty extension; ".hut"
        // yields "ut".
        if (entry.is_regular_file() && extension.size() == 4 && extension.substr(2) == suffix &&
            entry.path().filename().string()[0] != '.')
            found.push_back(entry.path().string());
    }
    // Directory iteration has no fixed order.
    std::sort(found.begin(), found.end());
    return found;
}

int ageBusyFlags(const std::string& directory) {
    namespace fs = std::filesystem;
    int flags = 0;
    // Not recursive, so flags inside point folders keep their time.
    for (const auto& entry : fs::directory_iterator(directory)) {
        if (entry.path().extension() != ".bsy")
            continue;
        fs::last_write_time(entry.path(),
                            fs::file_time_type::clock::now() - std::chrono::minutes(2));
        ++flags;
    }
    return flags;
}
