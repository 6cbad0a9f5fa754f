/*
 * Builds a throwaway mail system for each end-to-end test and reads back what a run left in it. A
 * test shapes a Config by chained calls, writes it into a Sandbox as ROBOT.CNF, adds files to send
 * and starts talven with WORK as its current directory. The helpers then turn stored messages and
 * printed output into plain values to compare. The file on disk is a snapshot: a Config changed
 * after writeConfig must be written again to reach the run.
 */
#include "sandbox.h"

#include "fido/fido_message.h"
#include "fido/version.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

Config Config::typical() {
    Config config;
    config.add("LOG_FILE", "C:\\WORK\\TALVEN.LOG")
        .add("SCAN_DIR", "C:\\OUT")
        .add("SCAN_PATTERN", "*.ZIP")
        .add("FROM_ADDRESS", "2:250/100")
        .add("FROM_USER_NAME", "File Robot")
        .add("TO_ADDRESS", "2:250/1")
        .add("TO_USER_NAME", "Sysop")
        .add("INIT_SCAN", "No")
        .add("DBRIDGE_DIR", "C:\\DB")
        .add("PRIORITY", "HOLD")
        .add("LETTER_FILE", "C:\\WORK\\LETTER.TXT")
        .add("MESSAGE_DIR", "C:\\NETMAIL")
        .add("ADD_FILELIST", "No");
    return config;
}

std::vector<MailWay> mailWays() {
    return {
        {"stored netmail", Config::typical()},
        {"the outbound", Config::typical().remove("MESSAGE_DIR").add("OUTBOUND_DIR", "C:\\outb")}};
}

// Later lines of the same key stay as they are: with TO_ADDRESS on three lines, set changes the
// first and keeps the other two.
Config& Config::set(const std::string& key, const std::string& value) {
    for (auto& line : lines_) {
        if (line.first == key) {
            line.second = value;
            return *this;
        }
    }
    return add(key, value);
}

Config& Config::add(const std::string& key, const std::string& value) {
    lines_.emplace_back(key, value);
    return *this;
}

Config& Config::remove(const std::string& key) {
    lines_.erase(std::remove_if(lines_.begin(), lines_.end(),
                                [&](const auto& line) { return line.first == key; }),
                 lines_.end());
    return *this;
}

// An empty value still gives a line, such as LOG_FILE=, so an empty setting differs from one taken
// out by remove.
std::string Config::text() const {
    std::string text = "; written by the driver tests\r\n";
    for (const auto& [key, value] : lines_)
        text += key + "=" + value + "\r\n";
    return text;
}

Sandbox::Sandbox() {
    for (const char* dir : {"OUT", "NETMAIL", "WORK", "DB"})
        drive.makeDir(dir);
    drive.write("WORK/LETTER.TXT", kLetter);
    writeConfig(Config::typical());
}

void Sandbox::writeConfig(const Config& config) const {
    drive.write("WORK/ROBOT.CNF", config.text());
}

void Sandbox::makeFile(const std::string& relative, std::int64_t size) const {
    // resize_file needs an existing file, so an empty one is made first. A negative size would
    // become a huge one in the cast.
    drive.write(relative, "");
    fs::resize_file(drive / relative, static_cast<std::uintmax_t>(size));
}

TalvenInvocation Sandbox::invocation(std::vector<std::string> arguments) const {
    TalvenInvocation invocation;
    invocation.arguments = std::move(arguments);
    invocation.workingDirectory = drive / "WORK";
    invocation.environment = {{"TALVEN_DRIVE_C", drive.path()}};
    return invocation;
}

TalvenRun Sandbox::run(std::vector<std::string> arguments) const {
    return runTalven(invocation(std::move(arguments)));
}

std::vector<std::string> Sandbox::netmailFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(drive / "NETMAIL")) {
        if (!isRunLockFile(entry.path().filename().string()))
            names.push_back(entry.path().filename().string());
    }
    // directory_iterator promises no order. The sort goes by characters, so 10.msg comes before
    // 2.msg.
    std::sort(names.begin(), names.end());
    return names;
}

StoredMessage Sandbox::message(const std::string& name) const {
    StoredMessage message;
    // EXPECT and not ASSERT, which needs a function returning void; after a failure the caller
    // still gets a StoredMessage and goes on.
    EXPECT_TRUE(drive.exists("NETMAIL/" + name)) << name;
    EXPECT_TRUE(parseStoredMessage(drive.read("NETMAIL/" + name), message)) << name;
    return message;
}

bool Sandbox::isCompleteMessage(const std::string& name) const {
    FidoMessage reader((drive / ("NETMAIL/" + name)).c_str());
    reader.readStored();
    StoredMessage parts;
    // A bad message gives false here without failing the test, and the file is parsed only when
    // the reader reported no error.
    return reader.getError() == fido::kNoError &&
           parseStoredMessage(drive.read("NETMAIL/" + name), parts) && parts.fieldsZeroFilled &&
           parts.endsInOneNul;
}

std::string banner() {
    return std::string(fido::kProgramName) +
           " - netmail file robot for FidoNet-technology mail systems\n"
           "Sends the new files of a directory as file-attach netmail\n" +
           std::string(54, '\xCD') + "\n\n";
}

std::vector<std::string> linesAfterBanner(const std::string& output) {
    const std::string start = banner();
    EXPECT_EQ(output.substr(0, start.size()), start);
    std::vector<std::string> lines;
    // With output shorter than the banner, this stops at the end of the output, so the loop is
    // skipped and no lines come back.
    std::size_t at = std::min(start.size(), output.size());
    while (at < output.size()) {
        const std::size_t end = output.find('\n', at);
        EXPECT_NE(end, std::string::npos) << "last line has no line end";
        if (end == std::string::npos)
            break;
        lines.push_back(output.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

std::string logLine(const std::string& name, std::int64_t size) {
    char line[64];
    // B.ZIP with 5 bytes gives seven blanks, the name, ten blanks and the 5; a name over 12
    // characters is cut to its first 12.
    std::snprintf(line, sizeof line, "%12.12s %10lld\r\n", name.c_str(),
                  static_cast<long long>(size));
    return line;
}
