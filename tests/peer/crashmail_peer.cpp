// Child processes, the throwaway crashmail site and the packet reader used by the peer tests.
#include "peer/crashmail_peer.h"

#include "fido/fido_message.h"
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace peer {

namespace {

// The message sources the filters log. In the log file each record follows the level and time
// stamp: the source, then the fields, all separated by '|'.
constexpr const char* kSources[] = {"EXPORTED", "TOSSED"};

// A packet holds far fewer messages than this; the bound only stops a runaway reader.
constexpr int kMaxMessagesPerPacket = 1000;

// Cuts the record at each bar and keeps empty fields, so n bars always give n + 1 fields: "a||b"
// becomes "a", "" and "b", and an empty record becomes one empty field. There is no escaping, so a
// bar inside a subject adds a field.
std::vector<std::string> splitFields(const std::string& record) {
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type bar = record.find('|', start);
        // At the last field bar is npos; the oversized count is clipped by substr to the end of
        // the record.
        fields.push_back(record.substr(start, bar - start));
        if (bar == std::string::npos)
            return fields;
        start = bar + 1;
    }
}

// The directory names here must match those the CrashmailSite constructor creates, and the log
// name the one loggedMessages reads.
std::string configuration(const TempDir& dir, const std::string& aka) {
    const auto path = [&dir](const char* name) { return "\"" + (dir / name) + "\""; };
    std::ostringstream prefs;
    prefs << "SYSOP \"Peer Test\"\n"
          << "LOGFILE " << path("crashmail.log") << "\n"
          << "LOGLEVEL 1\n"
          << "DUPEFILE " << path("dupes") << " 200\n"
          << "STATSFILE " << path("stats") << "\n" // without it crashmail logs a write error
          << "DEFAULTZONE 2\n"
          << "INBOUND " << path("inbound") << "\n"
          << "OUTBOUND " << path("outbound") << "\n"
          << "TEMPDIR " << path("temp") << "\n"
          << "CREATEPKTDIR " << path("create") << "\n"
          << "PACKETDIR " << path("outbound") << "\n"
          << "AKA " << aka << "\n"
          << "DOMAIN \"FidoNet\"\n"
          << "FILEATTACH \"*:*/*.*\"\n"
          << "ROUTE \"*:*/*.*\" \"*:*/*.*\" " << aka << "\n"
          << "NETMAIL \"NETMAIL\" " << aka << " MSG " << path("netmail") << "\n";
    // The order of the six fields behind the source is a contract with loggedMessage, which
    // expects exactly six and takes the subject from index 2.
    for (const char* source : kSources)
        prefs << "FILTER TYPE=NETMAIL and SOURCE=" << source << "\n"
              << "WRITELOG \"" << source << "|%f|%t|%s|%x|%o|%d\"\n";
    return prefs.str();
}

// Copies the fields out so that readPacket can reuse its one FidoMessage for the next read.
PackedMessage fieldsOf(const FidoMessage& message) {
    PackedMessage packed;
    const FidoAddress origin = message.getOrigin();
    const FidoAddress destination = message.getDestination();
    packed.origNet = origin.getNet();
    packed.origNode = origin.getNode();
    packed.destNet = destination.getNet();
    packed.destNode = destination.getNode();
    packed.attribute = message.getAttribute();
    packed.cost = message.getCost();
    packed.date = message.getDateText();
    packed.toName = message.getToName();
    packed.fromName = message.getFromName();
    packed.subject = message.getSubject();
    // A std::string must not be built from a null pointer, so a message without text yields an
    // empty string.
    packed.text = message.getText() != nullptr ? message.getText() : "";
    return packed;
}

} // namespace

// Binary mode leaves CR and LF as they are. A file that cannot be opened gives an empty string,
// the same as an empty file.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The name seeds the generator, so a name gives the same bytes on every run and a test can
// recompute what it expects. The length grows with the name too: five characters give 3000 + 500 *
// 5 = 5500 bytes.
std::string distinctContent(const std::string& name) {
    std::seed_seq seed(name.begin(), name.end());
    std::mt19937 bytes(seed);
    std::string content(3000 + 500 * name.size(), '\0');
    for (char& c : content)
        c = static_cast<char>(bytes() & 0xff);
    return content;
}

std::set<std::string> regularFilesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file())
            names.insert(entry.path().filename().string());
    return names;
}

// Splits at white space; order and repeats are lost, so "b a b" gives a and b.
std::set<std::string> wordsOf(const std::string& text) {
    std::set<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.insert(word);
    return words;
}

bool onPath(const std::string& program) {
    return !findOnPath(program).empty();
}

RunResult runProgram(const std::vector<std::string>& argv, const RunAs& user) {
    ChildSpec spec;
    spec.user = user;
    // at() throws std::out_of_range for an empty argv, before begin() + 1 below could step past
    // the end.
    spec.program = argv.at(0);
    spec.searchPath = true;
    spec.arguments.assign(argv.begin() + 1, argv.end());
    spec.mergeStderr = true;
    ChildResult result = runChild(spec);
    // A program that could not be started reports -1, so a caller that expects exit code 0 fails
    // instead of taking it for success.
    return RunResult{result.startError != 0 ? -1 : result.exitStatus, std::move(result.output)};
}

// Collects messages until a read reports an error and keeps that error in endError. A nonzero
// value is therefore the normal outcome: kNotPackedMessage marks a proper end. If the bound is
// reached first, endError stays 0, which callers that compare it also notice.
PacketContents readPacket(const std::string& path) {
    PacketContents contents;
    // Declared outside the loop because each pass gives the same path to the same object and
    // expects the next message.
    FidoMessage message;
    for (int i = 0; i < kMaxMessagesPerPacket; ++i) {
        message.readPacked(path.c_str());
        contents.endError = message.getError();
        if (contents.endError != 0)
            break;
        contents.messages.push_back(fieldsOf(message));
    }
    return contents;
}

std::vector<PackedMessage> readPackets(const std::vector<std::string>& paths) {
    std::vector<PackedMessage> all;
    for (const std::string& path : paths) {
        PacketContents contents = readPacket(path);
        // Not fatal: the messages read before a bad end are still returned for the caller's own
        // checks.
        EXPECT_EQ(contents.endError, fido::kNotPackedMessage)
            << "packet " << path << " does not end cleanly";
        all.insert(all.end(), contents.messages.begin(), contents.messages.end());
    }
    return all;
}

// Demands exactly one match. With none, the test is marked failed and a default message is
// returned, so the caller's comparisons can still run; with several, the first is returned.
PackedMessage findBySubject(const std::vector<PackedMessage>& messages,
                            const std::string& subject) {
    const auto matches = [&subject](const PackedMessage& m) { return m.subject == subject; };
    const auto count = std::count_if(messages.begin(), messages.end(), matches);
    EXPECT_EQ(count, 1) << "packed messages with the subject \"" << subject << "\"";
    const auto found = std::find_if(messages.begin(), messages.end(), matches);
    return found != messages.end() ? *found : PackedMessage{};
}

void expectForwardedText(const std::string& sent, const std::string& original) {
    // Besides checking the prefix, this guards the substr below, which would throw if sent were
    // shorter than original. ASSERT leaves only this function, not the calling test.
    ASSERT_EQ(sent.substr(0, original.size()), original);
    // The Via line must start on a new line, so a CR is expected first unless the text already
    // ends in one. "One\r" is followed directly by the Via kludge, while "World" and a text ending
    // in CR LF get a CR before it.
    const bool endsInCr = !original.empty() && original.back() == '\r';
    const std::string via = std::string(endsInCr ? "" : "\r") + "\001Via " + CrashmailSite::kAka;
    // Only the start of the Via line is compared; whatever follows the address is left open.
    EXPECT_EQ(sent.substr(original.size(), via.size()), via);
}

CrashmailSite::CrashmailSite(const std::string& aka) {
    for (const char* sub : {"netmail", "inbound", "outbound", "temp", "create"})
        dir_.makeDir(sub);
    dir_.write("crashmail.prefs", configuration(dir_, aka));
}

std::string CrashmailSite::netmailFile(int number) const {
    return dir_ / ("netmail/" + std::to_string(number) + ".msg");
}

RunResult CrashmailSite::run(const std::string& command, const RunAs& user) const {
    return runProgram({"crashmail", "SETTINGS", dir_ / "crashmail.prefs", command}, user);
}

std::vector<std::vector<std::string>>
CrashmailSite::loggedMessages(const std::string& source) const {
    // The blank and the bar enclose the source so that it matches as a whole word. Cutting behind
    // the marker leaves the sender's name as field 0.
    const std::string marker = " " + source + "|"; // behind the level and time stamp
    std::vector<std::vector<std::string>> records;
    std::istringstream log(dir_.read("crashmail.log"));
    std::string line;
    while (std::getline(log, line)) {
        const std::string::size_type at = line.find(marker);
        if (at != std::string::npos)
            records.push_back(splitFields(line.substr(at + marker.size())));
    }
    return records;
}

std::vector<std::string> CrashmailSite::loggedMessage(const std::string& source,
                                                      const std::string& subject) const {
    for (const std::vector<std::string>& record : loggedMessages(source))
        if (record.size() == 6 && record[2] == subject)
            return record;
    ADD_FAILURE() << "crashmail logged no " << source << " message \"" << subject << "\"";
    return {};
}

std::vector<std::string> CrashmailSite::outboundPackets() const {
    return outboundFiles("ut");
}

std::vector<std::string> CrashmailSite::flowFiles() const {
    return outboundFiles("lo");
}

// The suffix is what follows the dot and one free character: "ut" accepts .out and .hut, "lo"
// accepts .flo, and .pkt matches neither.
std::vector<std::string> CrashmailSite::outboundFiles(const std::string& suffix) const {
    // Mail for another zone than the site's own goes to the sibling directory outbound.ZZZ.
    std::vector<std::string> found;
    for (const auto& top : fs::directory_iterator(dir_.path())) {
        // rfind with position 0 can match only at the start, which makes this a prefix test that
        // lets outbound.003 through as well as outbound.
        if (!top.is_directory() || top.path().filename().string().rfind("outbound", 0) != 0)
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(top.path())) {
            const std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() && extension.size() == 2 + suffix.size() &&
                extension.compare(2, suffix.size(), suffix) == 0)
                found.push_back(entry.path().string());
        }
    }
    // Directory iteration has no defined order; sorting makes the result repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace peer
