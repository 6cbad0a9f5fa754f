#include "platform/busy_flag.h"

#include "platform/existing_file.h"
#include "platform/new_file.h"
#include "platform/os.h"
#include "platform/process.h"
#include "platform/stat_facts.h"
#include "platform/stop_signal.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

enum class Attempt { Created, Exists, Failed };

// The flag holds this process's id and a line end, as the mailers write theirs. It appears
// with its id in it, made whole under another name and linked to its own, which fails when a
// flag stands there already: a run killed at any moment leaves no flag without its id.
Attempt tryCreate(const std::string& path) {
    const std::string pid = std::to_string(os().processId()) + "\n";
    NewFileDraft draft;
    if (!startNewFile(path, draft))
        return Attempt::Failed;
    switch (publishNewFile(draft, path, pid)) {
    case Publication::Published:
        return Attempt::Created;
    case Publication::NameTaken:
        return Attempt::Exists;
    default:
        return Attempt::Failed;
    }
}

// A decimal number after blanks at the start of the flag; binkd's flags and this program's
// hold one.
std::optional<ProcessId> holderOf(const std::string& text) {
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos || text[at] < '0' || text[at] > '9')
        return std::nullopt;
    long long number = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        number = number * 10 + (text[at] - '0');
        if (number > 0x7fffffff)
            return std::nullopt;
    }
    if (at < text.size() && text[at] != '\n' && text[at] != '\r' && text[at] != ' ')
        return std::nullopt;
    if (number <= 0)
        return std::nullopt;
    return static_cast<ProcessId>(number);
}

// A clock's second may be read on either side of its tick by the flag's file system and by
// the process table, so a start counts as later only when it is later by more than this.
constexpr std::time_t kStartSlack = 2;

// Whether the process of that number made the flag changed at `modified`: it runs, it is
// not this process (whose own flags this process never looks at), and it started before.
void judgeHolder(FlagFacts& facts, std::time_t modified) {
    const ProcessId holder = *facts.holder;
    if (!os().processExists(holder))
        return;
    std::time_t started = 0;
    facts.holderReused = holder == os().processId() || (os().processStartTime(holder, started) &&
                                                        started > modified + kStartSlack);
    facts.holderRuns = !facts.holderReused;
}

// Removes the flag only when it is still the file that was looked at.
bool removeStale(const std::string& path, const FlagFacts& facts) {
    FileStatus info;
    if (!os().status(path.c_str(), Links::NotFollowed, info) ||
        kindOf(info) != PathKind::RegularFile || info.device != facts.device ||
        info.inode != facts.inode)
        return false;
    return os().remove(path.c_str()).ok();
}

} // namespace

FlagFacts lookAtFlag(const std::string& hostPath) {
    FlagFacts facts;
    const ExistingFile flag(hostPath, ExistingFile::Access::ReadOnly);
    if (flag.state() == ExistingFile::State::Missing)
        return facts;
    facts.exists = true;
    if (flag.state() == ExistingFile::State::NotRegular)
        return facts;
    FileIdentity identity;
    if (!flag.identity(identity)) {
        // A flag that cannot be opened is still a flag; its age tells, as lstat gives it.
        FileStatus info;
        facts.regular = os().status(hostPath.c_str(), Links::NotFollowed, info).ok() &&
                        kindOf(info) == PathKind::RegularFile;
        if (facts.regular) {
            facts.age = std::chrono::seconds(os().now() - info.modifiedSeconds);
            facts.device = info.device;
            facts.inode = info.inode;
        }
        return facts;
    }
    facts.regular = true;
    facts.age = std::chrono::seconds(os().now() - identity.modifiedSeconds);
    facts.device = identity.device;
    facts.inode = identity.inode;
    std::string text;
    if (flag.read(text, 64))
        facts.holder = holderOf(text);
    if (facts.holder)
        judgeHolder(facts, static_cast<std::time_t>(identity.modifiedSeconds));
    return facts;
}

bool isStaleFlag(const FlagFacts& facts, std::chrono::seconds staleAfter) {
    if (!facts.exists || !facts.regular)
        return false;
    if (facts.age > staleAfter)
        return true;
    return facts.holder && !facts.holderRuns && facts.age > kDeadHolderGrace;
}

BusyFlag::BusyFlag(const std::string& hostPath, std::chrono::milliseconds longestWait,
                   std::chrono::seconds staleAfter)
    : path_(hostPath) {
    using Clock = std::chrono::steady_clock;
    constexpr std::chrono::milliseconds kPause(20);
    const Clock::time_point deadline = steadyTime() + longestWait;
    for (;;) {
        const Attempt attempt = tryCreate(path_);
        if (attempt == Attempt::Created) {
            outcome_ = Outcome::Held;
            return;
        }
        const FlagFacts facts = lookAtFlag(path_);
        if (facts.exists && !facts.regular) {
            outcome_ = Outcome::NotRegular;
            return;
        }
        if (attempt == Attempt::Failed)
            return;
        if (isStaleFlag(facts, staleAfter) && removeStale(path_, facts)) {
            removedStale_ = true;
            continue;
        }
        if (stopRequested()) {
            outcome_ = Outcome::Stopped;
            return;
        }
        const Clock::time_point now = steadyTime();
        if (now >= deadline) {
            outcome_ = Outcome::Busy;
            return;
        }
        sleepFor(std::min<Clock::duration>(kPause, deadline - now));
    }
}

BusyFlag::~BusyFlag() {
    if (outcome_ == Outcome::Held)
        os().remove(path_.c_str());
}

} // namespace platform
