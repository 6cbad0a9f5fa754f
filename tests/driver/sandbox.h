// A drive C: of its own for one end-to-end test: a temporary directory that TALVEN_DRIVE_C
// maps, laid out as a small mail system (OUT watched, NETMAIL, WORK holding the configuration
// ROBOT.CNF, the letter and the log, DB for the rescan flag), and a way to run talven there.
#pragma once

#include "stored_message.h"
#include "support/temp_dir.h"
#include "talven_process.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The configuration file as key and value lines, in order; a key may stand on several lines.
class Config {
  public:
    // Every setting of a typical run, with INIT_SCAN and ADD_FILELIST off.
    static Config typical();

    // Replaces the value of the key's first line, or adds a line at the end.
    Config& set(const std::string& key, const std::string& value);
    Config& add(const std::string& key, const std::string& value);
    // Takes out every line of the key.
    Config& remove(const std::string& key);
    // KEY=value lines with CR LF.
    std::string text() const;

  private:
    std::vector<std::pair<std::string, std::string>> lines_;
};

// A way of sending mail and a typical configuration that takes it.
struct MailWay {
    const char* name;
    Config config;
};

// Stored netmail (Config::typical) and the outbound alone (C:\outb, no MESSAGE_DIR).
std::vector<MailWay> mailWays();

class Sandbox {
  public:
    Sandbox();

    TempDir drive; // C:\ itself

    static constexpr const char* kLetter = "New files for you.\r\n";

    void writeConfig(const Config& config) const;
    // A file of `size` bytes (sparse: large sizes cost nothing).
    void makeFile(const std::string& relative, std::int64_t size) const;

    // Runs talven with `arguments` in C:\WORK, with drive C: mapped.
    TalvenRun run(std::vector<std::string> arguments = {"ROBOT"}) const;
    // The same run, to be changed before it is started.
    TalvenInvocation invocation(std::vector<std::string> arguments = {"ROBOT"}) const;

    // Names in NETMAIL, sorted.
    std::vector<std::string> netmailFiles() const;
    // The message file NETMAIL/<name>, taken apart; fails the test when there is none.
    StoredMessage message(const std::string& name) const;
    // True when NETMAIL/<name> is a whole message: FidoMessage::readStored takes it without
    // an error, its text fields are zero-filled and it ends in its one NUL.
    bool isCompleteMessage(const std::string& name) const;
    std::string log() const { return drive.read("WORK/TALVEN.LOG"); }
};

// The banner every run prints first, as it reaches a pipe.
std::string banner();
// The lines printed after the banner; fails the test when the output does not begin with it.
std::vector<std::string> linesAfterBanner(const std::string& output);
// A sent-file log line as talven writes it.
std::string logLine(const std::string& name, std::int64_t size);
