// Helpers for the interoperability tests against crashmail: running the peer's programs as
// child processes, a throwaway crashmail installation in a temporary directory, and reading
// every packed message of a mail packet with FidoMessage::readPacked.
#pragma once

#include "support/temp_dir.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace peer {

// True when an executable of that name is found in one of the PATH directories.
bool onPath(const std::string& program);

// The whole content of a host file; empty when it cannot be read.
std::string readFile(const std::string& path);

// A few KB that differ from name to name, the same for the same name, so that a file swapped
// or cut on its way shows.
std::string distinctContent(const std::string& name);

// The names of the regular files directly in a directory.
std::set<std::string> regularFilesIn(const std::string& dir);

// The blank-separated words of a text (the file names of a file-attach subject).
std::set<std::string> wordsOf(const std::string& text);

struct RunResult {
    int exitCode = -1;  // -1 when the program could not be started or did not exit normally
    std::string output; // stdout and stderr together
};

// A user and group to run a program as.
using RunAs = std::optional<std::pair<uid_t, gid_t>>;

// Runs argv[0] (looked up in PATH) with stdin from /dev/null and stdout and stderr captured
// together, waits for it and returns its exit code and output; as `user` when given.
RunResult runProgram(const std::vector<std::string>& argv, const RunAs& user = std::nullopt);

// One packed message as readPacked delivered it.
struct PackedMessage {
    std::int16_t origNet = 0;
    std::int16_t origNode = 0;
    std::int16_t destNet = 0;
    std::int16_t destNode = 0;
    std::uint16_t attribute = 0;
    std::uint16_t cost = 0;
    std::string date;
    std::string toName;
    std::string fromName;
    std::string subject;
    std::string text;
};

struct PacketContents {
    std::vector<PackedMessage> messages;
    // The code of the readPacked call that ended the reading: fido::kNotPackedMessage at a
    // well-formed end.
    int endError = 0;
};

// Reads the messages of a packet one after the other until readPacked reports an error.
PacketContents readPacket(const std::string& path);

// The same with the messages of all the packets, for lookups by subject.
std::vector<PackedMessage> readPackets(const std::vector<std::string>& paths);

// The message with that subject; fails the current test and returns an empty one if there is
// not exactly one.
PackedMessage findBySubject(const std::vector<PackedMessage>& messages, const std::string& subject);

// Checks the text of a message crashmail sent on: the text it read (kludges and body)
// unchanged, then a CR when that text does not end in one, then crashmail's Via line.
void expectForwardedText(const std::string& sent, const std::string& original);

// A crashmail system with its own address (kAka unless given), a MSG netmail area, inbound
// and outbound directories, routing of all netmail straight to its destination, file
// attaches allowed for everyone, and filters that log every exported and every tossed
// netmail as one record.
class CrashmailSite {
  public:
    static constexpr const char* kAka = "2:250/100";

    explicit CrashmailSite(const std::string& aka = kAka);

    const TempDir& dir() const { return dir_; }
    // Host path of the netmail area, without a trailing slash.
    std::string netmail() const { return dir_ / "netmail"; }
    // Host path of N.msg in the netmail area.
    std::string netmailFile(int number) const;
    std::string inbound() const { return dir_ / "inbound"; }
    std::string outbound() const { return dir_ / "outbound"; }

    // Runs crashmail with this site's configuration and one command (SCAN, TOSS), as `user`
    // when given.
    RunResult run(const std::string& command, const RunAs& user = std::nullopt) const;

    // The fields of each netmail the filter logged, in log order: from name, to name, subject,
    // date text, origin address, destination address. `source` is "EXPORTED" for messages
    // that SCAN read from the netmail area, "TOSSED" for those that TOSS read from packets.
    std::vector<std::vector<std::string>> loggedMessages(const std::string& source) const;
    // The record of that source with that subject; fails the current test and returns an
    // empty one when there is none.
    std::vector<std::string> loggedMessage(const std::string& source,
                                           const std::string& subject) const;

    // Host paths of the outbound mail packets (*.out, *.cut, *.hut, *.dut) in the outbound
    // directory of every zone, sorted.
    std::vector<std::string> outboundPackets() const;
    // Host paths of the flow files (*.flo, *.clo, *.hlo, *.dlo), sorted.
    std::vector<std::string> flowFiles() const;

  private:
    // Files of the outbound directories whose extension is one letter followed by `suffix`.
    std::vector<std::string> outboundFiles(const std::string& suffix) const;

    TempDir dir_;
};

} // namespace peer
