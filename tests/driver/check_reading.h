// Reading what talven --check printed, and the state of a sandbox around it: shared by the
// check's end-to-end tests.
#pragma once

#include "support/temp_dir.h"

#include <map>
#include <string>
#include <vector>

// The report's last line for a configuration a run would complete, and the line before the
// fatal one.
inline const std::string kReachesItsEnd = "A run would reach its end (status 0).";
inline const std::string kEndsWith = "A run would end with this line (status 1):";

// Every entry below the directory: its kind, contents and modification time to the
// nanosecond, so that a file written, a name added or removed or a timestamp touched shows.
std::map<std::string, std::string> treeState(const TempDir& dir);

// The output's lines, without their line ends.
std::vector<std::string> outputLines(const std::string& output);

// Fails the test for each wanted line that is not among `lines`.
void expectLines(const std::vector<std::string>& lines, const std::vector<std::string>& wanted);

// True when `text` is one well-formed JSON object (blanks around it allowed).
bool isOneJsonObject(const std::string& text);
