// The Windows build against the Linux build and crashmail: talven.exe, run under wine with a
// configuration of native Windows paths, writes the same messages, packets, flow files and log
// as this build from the same inputs (date stamps aside, and a flow file's host paths in the
// host's own spelling), and crashmail exports its messages as written. TALVEN_WINDOWS_BINARY
// names talven.exe (scripts/windows-check sets it); without it, or without wine, the tests
// skip themselves with a line.
#include "fido/fido_message.h"
#include "fido/packet_header.h"
#include "fido/stored_layout.h"
#include "peer/crashmail_peer.h"
#include "platform/directory_lock.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// How long a date is, and the words before a packed message's date.
constexpr std::size_t kDateLength = fido::stored::kTimesRead - fido::stored::kDateTime;
constexpr std::size_t kPackedHeaderSize = 14;

std::string windowsBinary() {
    const char* const binary = std::getenv("TALVEN_WINDOWS_BINARY");
    return binary != nullptr && fs::is_regular_file(binary) ? binary : "";
}

std::string wineProgram() {
    if (const char* const wine = std::getenv("TALVEN_WINE"); wine != nullptr && *wine != '\0')
        return wine;
    if (fs::exists("/usr/lib/wine/wine64"))
        return "/usr/lib/wine/wine64";
    return findOnPath("wine64");
}

// A Linux path as a Windows program under wine names it: on drive Z:, wine's Unix root.
std::string nativePath(const std::string& linuxPath) {
    std::string path = "Z:";
    for (const char c : linuxPath)
        path += c == '/' ? '\\' : c;
    return path;
}

// A flow file written on Windows, its host paths spelled as Linux spells the same files.
std::string asLinuxFlowLines(std::string text) {
    std::string result;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, 3, "Z:\\") == 0) {
            result += '/';
            at += 2;
        } else {
            result += text[at] == '\\' ? '/' : text[at];
        }
    }
    return result;
}

void maskDate(std::string& bytes, std::size_t at) {
    for (std::size_t i = at; i < at + kDateLength && i < bytes.size(); ++i)
        bytes[i] = '#';
}

// Skips one NUL-terminated string; npos when it runs past the end.
std::size_t pastString(const std::string& bytes, std::size_t at) {
    const std::size_t nul = bytes.find('\0', at);
    return nul == std::string::npos ? nul : nul + 1;
}

// A packet with the date of its header and of each message masked.
std::string packetWithoutDates(std::string bytes) {
    for (std::size_t i = 4; i < 16 && i < bytes.size(); ++i)
        bytes[i] = '#';
    std::size_t at = fido::kPacketHeaderSize;
    while (at + kPackedHeaderSize + kDateLength <= bytes.size() && bytes[at] == 2 &&
           bytes[at + 1] == 0) {
        maskDate(bytes, at + kPackedHeaderSize);
        at += kPackedHeaderSize + kDateLength;
        for (int field = 0; field < 4 && at != std::string::npos; ++field)
            at = pastString(bytes, at);
        if (at == std::string::npos)
            break;
    }
    return bytes;
}

// What a run wrote, by path below the scratch directory, in the form the two builds must
// agree on. The Windows run lock's file and the inputs are left out.
std::map<std::string, std::string> outputsOf(const TempDir& dir, bool writtenOnWindows) {
    std::map<std::string, std::string> outputs;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
        if (!entry.is_regular_file() || entry.path().filename() == platform::kLockFileName)
            continue;
        const std::string relative = fs::relative(entry.path(), dir.path()).generic_string();
        if (relative.rfind("IN/", 0) == 0 || relative.rfind("CFG/", 0) == 0)
            continue;
        std::string bytes = peer::readFile(entry.path().string());
        const std::string extension = entry.path().extension().string();
        if (extension == ".msg")
            maskDate(bytes, fido::stored::kDateTime);
        else if (extension.size() == 4 && extension.substr(2) == "ut")
            bytes = packetWithoutDates(bytes);
        else if (extension.size() == 4 && extension.substr(2) == "lo" && writtenOnWindows)
            bytes = asLinuxFlowLines(bytes);
        outputs[relative] = bytes;
    }
    return outputs;
}

void removeOutputs(const TempDir& dir) {
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (name != "IN" && name != "CFG")
            fs::remove_all(entry.path());
    }
    for (const char* folder : {"NETMAIL", "outb", "DBRIDGE"})
        fs::create_directory(dir.path() + "/" + folder);
}

// The two modes of one run: stored messages for the mailer, and the outbound itself.
std::string configuration(const TempDir& dir, bool outbound) {
    const std::string root = nativePath(dir.path());
    std::string text = "LOG_FILE       = " + root + (outbound ? "\\OUTB.LOG" : "\\NETMAIL.LOG") +
                       "\r\n"
                       "SCAN_DIR       = " +
                       root +
                       "\\IN\r\n"
                       "SCAN_PATTERN   = *.*\r\n"
                       "FROM_ADDRESS   = 2:250/100\r\n"
                       "FROM_USER_NAME = File Robot\r\n"
                       "TO_ADDRESS     = 2:250/1\r\n"
                       "TO_USER_NAME   = Sysop\r\n"
                       "TO_ADDRESS     = 2:250/100.7\r\n"
                       "TO_USER_NAME   = Point Seven\r\n"
                       "PRIORITY       = HOLD\r\n"
                       "LETTER_FILE    = " +
                       root + "\\CFG\\LETTER.TXT\r\nADD_FILELIST   = Yes\r\n";
    if (outbound)
        return text + "OUTBOUND_DIR   = " + root + "\\outb\r\n";
    return text + "MESSAGE_DIR    = " + root + "\\NETMAIL\r\nINIT_SCAN      = Yes\r\n" +
           "DBRIDGE_DIR    = " + root + "\\DBRIDGE\r\n";
}

void writeInputs(const TempDir& dir) {
    dir.write("IN/FILES.LST", peer::distinctContent("FILES.LST"));
    dir.write("IN/NEWS.TXT", peer::distinctContent("NEWS.TXT"));
    dir.write("IN/NODEDIFF.023", peer::distinctContent("NODEDIFF.023"));
    dir.write("CFG/LETTER.TXT", "Hello,\r\nthe new files are attached.\r\n");
    dir.write("CFG/NETMAIL.CNF", configuration(dir, false));
    dir.write("CFG/OUTB.CNF", configuration(dir, true));
    removeOutputs(dir);
}

ChildResult runWindowsBuild(const TempDir& dir, const std::string& config) {
    ChildSpec spec;
    spec.program = wineProgram();
    spec.arguments = {windowsBinary(), nativePath(dir.path()) + "\\CFG\\" + config};
    spec.workingDirectory = dir.path();
    spec.setEnvironment = {{"WINEDEBUG", "-all"}};
    spec.unsetEnvironment = {"TALVEN_DRIVE_*"};
    return runChild(spec);
}

// The same configuration, its Z: drive mapped to the Unix root as wine maps it.
ChildResult runLinuxBuild(const TempDir& dir, const std::string& config) {
    ChildSpec spec;
    spec.program = TALVEN_BINARY;
    spec.arguments = {nativePath(dir.path()) + "\\CFG\\" + config};
    spec.workingDirectory = dir.path();
    spec.unsetEnvironment = {"TALVEN_DRIVE_*"};
    spec.setEnvironment = {{"TALVEN_DRIVE_Z", "/"}};
    return runChild(spec);
}

#define SKIP_WITHOUT_WINDOWS_BUILD()                                                               \
    if (windowsBinary().empty() || wineProgram().empty())                                          \
    GTEST_SKIP() << "no Windows build to run under wine: scripts/windows-check builds talven.exe " \
                    "and sets TALVEN_WINDOWS_BINARY"

TEST(WindowsBuild, WritesTheSameBytesAsTheLinuxBuild) {
    SKIP_WITHOUT_WINDOWS_BUILD();
    const TempDir dir;
    writeInputs(dir);
    for (const char* config : {"NETMAIL.CNF", "OUTB.CNF"}) {
        const ChildResult run = runWindowsBuild(dir, config);
        ASSERT_EQ(run.exitStatus, 0) << config << "\n" << run.output << run.errors;
    }
    const std::map<std::string, std::string> windows = outputsOf(dir, true);
    removeOutputs(dir);
    for (const char* config : {"NETMAIL.CNF", "OUTB.CNF"}) {
        const ChildResult run = runLinuxBuild(dir, config);
        ASSERT_EQ(run.exitStatus, 0) << config << "\n" << run.output << run.errors;
    }
    const std::map<std::string, std::string> linux = outputsOf(dir, false);

    std::vector<std::string> names;
    names.reserve(linux.size());
    for (const auto& [name, bytes] : linux)
        names.push_back(name);
    // A message per file and destination, the rescan flag, two packets, two flow files and
    // the two logs.
    EXPECT_EQ(names.size(), 13u) << ::testing::PrintToString(names);
    ASSERT_EQ(windows.size(), linux.size());
    for (const auto& [name, bytes] : linux) {
        SCOPED_TRACE(name);
        ASSERT_EQ(windows.count(name), 1u);
        EXPECT_TRUE(windows.at(name) == bytes) << "the two builds wrote " << name << " apart";
    }
}

TEST(WindowsBuild, CrashmailExportsTheMessagesItWrites) {
    SKIP_WITHOUT_WINDOWS_BUILD();
    if (!peer::onPath("crashmail"))
        GTEST_SKIP() << "crashmail is not on PATH; install the crashmail package to run this test";
    const peer::CrashmailSite site;
    const TempDir dir;
    writeInputs(dir);
    // One destination, a node of its own, so that the one message is the whole export.
    std::string config = configuration(dir, false);
    const std::string point = "TO_ADDRESS     = 2:250/100.7\r\nTO_USER_NAME   = Point Seven\r\n";
    config.erase(config.find(point), point.size());
    const std::string messageDir = "MESSAGE_DIR    = ";
    const std::size_t start = config.find(messageDir) + messageDir.size();
    dir.write("CFG/NETMAIL.CNF", config.substr(0, start) + nativePath(site.netmail()) +
                                     config.substr(config.find("\r\n", start)));
    // crashmail keeps 1.msg as its high-water slot and never exports it: the run writes from 2.
    site.dir().write("netmail/1.msg", "");
    const ChildResult run = runWindowsBuild(dir, "NETMAIL.CNF");
    ASSERT_EQ(run.exitStatus, 0) << run.output << run.errors;

    std::size_t messages = 0;
    for (const std::string& name : peer::regularFilesIn(site.netmail()))
        messages += fs::path(name).extension() == ".msg" && name != "1.msg" ? 1 : 0;
    std::vector<FidoMessage> written(messages);
    ASSERT_FALSE(written.empty());
    for (std::size_t i = 0; i < written.size(); ++i) {
        written[i].readStored(site.netmailFile(static_cast<int>(i) + 2).c_str());
        ASSERT_EQ(written[i].getError(), 0);
    }
    const peer::RunResult scan = site.run("SCAN");
    ASSERT_EQ(scan.exitCode, 0) << scan.output;
    const std::vector<peer::PackedMessage> exported = peer::readPackets(site.outboundPackets());
    EXPECT_EQ(exported.size(), written.size());
    for (FidoMessage& message : written) {
        const std::string subject = message.getSubject();
        SCOPED_TRACE(subject);
        EXPECT_EQ(site.loggedMessage("EXPORTED", subject),
                  (std::vector<std::string>{"File Robot", "Sysop", subject, message.getDateText(),
                                            "2:250/100", "2:250/1"}));
    }
    for (const peer::PackedMessage& packed : exported) {
        EXPECT_EQ(packed.fromName, "File Robot");
        EXPECT_EQ(packed.toName, "Sysop");
        EXPECT_EQ(packed.destNode, 1);
        EXPECT_NE(packed.text.find("the new files are attached."), std::string::npos);
    }
}

} // namespace

namespace {

// The Crc lines of the TICs in `dir`'s outbound and its folders, in the order of their names.
std::vector<std::string> ticCrcLines(const TempDir& dir) {
    std::map<std::string, std::string> byName;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path() + "/outb")) {
        if (entry.path().extension() != ".tic")
            continue;
        const std::string text = peer::readFile(entry.path().string());
        const std::size_t at = text.find("\r\nCrc ");
        byName[entry.path().filename().string()] =
            at == std::string::npos ? "" : text.substr(at + 2, text.find('\r', at + 2) - at - 2);
    }
    std::vector<std::string> lines;
    lines.reserve(byName.size());
    for (const auto& [name, line] : byName)
        lines.push_back(line);
    return lines;
}

} // namespace

// Each build takes its CRC-32 from its own library: both sum a file of a few MiB alike.
TEST(WindowsBuild, HatchesWithTheSameCrcAsTheLinuxBuild) {
    SKIP_WITHOUT_WINDOWS_BUILD();
    const TempDir dir;
    std::string bytes(3 * 1024 * 1024 + 12345, '\0');
    std::uint32_t state = 2463534242u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state);
    }
    dir.write("IN/NODELIST.ZIP", bytes);
    dir.write("CFG/LETTER.TXT", "Hello.\r\n");
    dir.write("CFG/HATCH.CNF", configuration(dir, true) + "FILE_AREA      = NODELIST\r\n");
    removeOutputs(dir);
    const ChildResult windowsRun = runWindowsBuild(dir, "HATCH.CNF");
    ASSERT_EQ(windowsRun.exitStatus, 0) << windowsRun.output << windowsRun.errors;
    const std::vector<std::string> windows = ticCrcLines(dir);
    removeOutputs(dir);
    const ChildResult linuxRun = runLinuxBuild(dir, "HATCH.CNF");
    ASSERT_EQ(linuxRun.exitStatus, 0) << linuxRun.output << linuxRun.errors;
    const std::vector<std::string> linux = ticCrcLines(dir);
    ASSERT_EQ(linux.size(), 2u); // one TIC per downlink
    EXPECT_EQ(linux[0].rfind("Crc ", 0), 0u) << linux[0];
    EXPECT_EQ(windows, linux);
}
