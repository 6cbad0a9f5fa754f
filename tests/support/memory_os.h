// A host held in memory, for unit tests and the fuzz targets: a tree of directories, regular
// files and symbolic links, each with its owner, group, mode, modification time and inode, and
// hard links between names; descriptors with their offsets, unnamed files that a link names,
// locks, the environment, the working directory, a clock, the console and the process's
// user. Paths are POSIX host paths. The calls behave as the POSIX host's do for what the
// platform layer asks of them, with the faults it tells apart; permissions
// are those of the mode bits against the process's user and group (root passes every read
// and write). Waits take no time and move both clocks on; local time is UTC. It is in force
// while it lives; a FaultyOs made while it is in force fails its n-th call of a kind.
#pragma once

#include "platform/os.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

class MemoryOs final : public platform::Os {
  public:
    // An empty tree (only "/"), the working directory "/", user and group 1000, the clock at
    // `now`.
    explicit MemoryOs(std::time_t now = 1700000000);
    ~MemoryOs() override;
    MemoryOs(const MemoryOs&) = delete;
    MemoryOs& operator=(const MemoryOs&) = delete;

    // Setting up the tree: what is made stands there as if the process's user made it, with
    // the mode given and the clock's time, the folders on the way made as needed (0755).
    void put(const std::string& path, const void* bytes, std::size_t size);
    void putFile(const std::string& path, const std::string& bytes, unsigned mode = 0644);
    void putDirectory(const std::string& path, unsigned mode = 0755);
    void putLink(const std::string& path, const std::string& target);
    // Gives what stands at `path` (not followed) an owner, group, mode or time.
    void setOwnerOf(const std::string& path, platform::UserId owner, platform::GroupId group);
    void setMode(const std::string& path, unsigned mode);
    void setModified(const std::string& path, std::time_t when);
    // Removes every entry but "/" (descriptors still open keep their files).
    void clear();

    // Reading the tree back: the bytes of the regular file at `path` (followed), and whether
    // something stands there; the names in a directory, sorted.
    std::string contents(const std::string& path) const;
    bool exists(const std::string& path) const;
    std::vector<std::string> namesIn(const std::string& directory) const;
    // What went to standard output and standard error.
    const std::string& console() const { return console_; }
    const std::string& errors() const { return errors_; }

    void setEnvironment(const std::string& name, const std::string& value) {
        environment_[name] = value;
    }
    void setWorkingDirectory(const std::string& path) { cwd_ = path; }
    void setUser(platform::UserId user, platform::GroupId group) {
        user_ = user;
        group_ = group;
    }
    void setNow(std::time_t now) { now_ = now; }
    void addProcess(platform::ProcessId process, std::time_t started) {
        processes_[process] = started;
    }

    bool outputIsTerminal() override { return false; }
    platform::ProcessId processId() override { return kProcessId; }
    std::time_t now() override { return now_; }
    // A sequence that differs at every draw, the same in every run of a test.
    std::uint64_t unforeseeableNumber() override;
    void ignoreWriteSignals() override {}
    void catchStopRequests(void (*)(int)) override {}
    bool processExists(platform::ProcessId process) override;
    bool processStartTime(platform::ProcessId process, std::time_t& started) override;
    platform::UserId userId() override { return user_; }
    platform::GroupId groupId() override { return group_; }
    std::string userName(platform::UserId user) override { return "user" + std::to_string(user); }
    std::string groupName(platform::GroupId group) override {
        return "group" + std::to_string(group);
    }
    std::chrono::steady_clock::time_point steadyNow() override { return steady_; }
    void sleepFor(std::chrono::steady_clock::duration duration) override;
    std::time_t localToTime(std::tm& calendar) override;
    bool timeToLocal(std::time_t time, std::tm& calendar) override;

    static constexpr platform::ProcessId kProcessId = 4242;
    // The program's own file, as this host tells it.
    static constexpr const char* kProgramFile = "/usr/bin/talven";

    // Every call that can fail.
#include "support/host_call_overrides.inc"

  private:
    struct Node;
    using NodePtr = std::shared_ptr<Node>;
    struct Descriptor {
        NodePtr node;
        platform::FileOffset position = 0;
        platform::OpenRequest::Use use = platform::OpenRequest::Use::Read;
        bool append = false;
        std::string path; // what it was opened by, made absolute
    };

    // The absolute, normalised form of `path` (relative ones from the working directory).
    std::string absolute(const std::string& path) const;
    // What the path leads to, links on the way followed, the last one too when `followLast`;
    // sets `resolved` to the path of what was found (or of what would be made there). Null,
    // with `why`, when it leads nowhere: NotFound for a missing last name whose folder exists
    // (`parentFound` tells), NotDirectory, LinkRefused.
    NodePtr resolve(const std::string& path, bool followLast, std::string& resolved,
                    bool* parentFound = nullptr, platform::HostFault* why = nullptr) const;
    NodePtr newNode(int type, unsigned mode) const;
    bool mayAccess(const Node& node, unsigned wanted) const;
    Descriptor* find(int fd);
    int remember(const NodePtr& node, const platform::OpenRequest& request,
                 const std::string& path = std::string());
    void fill(const Node& node, platform::FileStatus& info) const;
    platform::HostStatus nameNode(const NodePtr& node, const std::string& to, bool replace);
    std::string parentOf(const std::string& path) const;

    std::map<std::string, NodePtr> entries_; // by absolute path
    std::map<int, Descriptor> descriptors_;
    std::map<std::string, std::string> environment_;
    std::map<platform::ProcessId, std::time_t> processes_;
    std::string cwd_ = "/";
    std::string console_;
    std::string errors_;
    platform::UserId user_ = 1000;
    platform::GroupId group_ = 1000;
    std::time_t now_;
    std::chrono::steady_clock::time_point steady_{};
    int nextDescriptor_ = 3;
    std::uint64_t drawn_ = 0;
    mutable std::uint64_t nextInode_ = 2;
    platform::ScopedOs inForce_;
};
