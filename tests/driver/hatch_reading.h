// What the hatch tests share: a file echo's configuration, and reading back what a hatch left
// in a node's flow file and TICs.
#pragma once

#include "fido/tic_reader.h"
#include "sandbox.h"

#include <string>
#include <vector>

// The typical configuration hatching into NODEDIFF in C:\outb, with no MESSAGE_DIR.
Config fileEcho();

// One downlink's hatch: each file's line in its flow file, and the TIC after it.
struct Hatched {
    std::string fileLine;
    std::string ticPath;
    fido::TicReading tic;
    std::string ticText;
};

// What the flow file at `flow` (relative to the drive) lists: file line, then `^` TIC line.
std::vector<Hatched> hatchedIn(const Sandbox& sandbox, const std::string& flow);
