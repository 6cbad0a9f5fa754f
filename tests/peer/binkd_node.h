// binkd as a peer: the mailer's program, a free port on 127.0.0.1, one node's binkd
// configuration (one link to one other node, with a password so that sessions are secure),
// a call run with `binkd -p`, and a `binkd -s` server that lives as long as its object.
#pragma once

#include "peer/crashmail_peer.h"
#include "support/child_process.h"

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace peer {

// Host path of binkd: the first found in PATH, then /usr/sbin and /sbin (Debian installs it
// in /usr/sbin, which not every user's PATH holds); empty when there is none.
std::string binkdProgram();

// A TCP port of 127.0.0.1 that was free a moment ago: bound as port 0 and read back. Throws
// std::runtime_error when no socket can be bound.
int freeLocalPort();

struct BinkdNodeSetup {
    std::string home;     // host directory for the configuration, the log and binkd's own folders
    std::string address;  // this node, zone:net/node in zone 2
    std::string outbound; // the outbound of zone 2, where the tosser leaves packets and flow files
    std::string inbound;  // where the files of secure sessions land
    int listenPort = 0;   // the port `binkd -s` listens on; 0 for a node that only calls
    std::string linkAddress;  // the one other node
    int linkPort = 0;         // its port on 127.0.0.1; 0 when this node never calls it
    std::string linkPassword; // the session password, the same on both sides
};

// Further links of a node, with the same password: address and port (0 when never called).
using MoreLinks = std::vector<std::pair<std::string, int>>;

// One node's binkd configuration, written to <home>/binkd.conf when constructed.
class BinkdNode {
  public:
    explicit BinkdNode(BinkdNodeSetup setup, MoreLinks moreLinks = {});

    const BinkdNodeSetup& setup() const { return setup_; }
    std::string configFile() const { return setup_.home + "/binkd.conf"; }
    std::string pidFile() const { return setup_.home + "/binkd.pid"; }
    // Where the files of sessions without a password would land.
    std::string nonsecureInbound() const { return setup_.home + "/inbound-nonsecure"; }
    std::string log() const;

    // `binkd -p`: makes the calls that the outbound asks for and returns when they are done.
    RunResult call() const;
    // `binkd -p -P ADDRESS`: calls that node to pick up what it holds for this one.
    RunResult poll(const std::string& address) const;

  private:
    BinkdNodeSetup setup_;
    MoreLinks moreLinks_;
};

// `binkd -s` for a node that listens, from construction until the object goes; then it is
// ended by its process id with SIGTERM and waited for, also when the test failed meanwhile.
class BinkdServer {
  public:
    explicit BinkdServer(const BinkdNode& node);
    ~BinkdServer();
    BinkdServer(const BinkdServer&) = delete;
    BinkdServer& operator=(const BinkdServer&) = delete;

    // True once the port accepted a connection and the pid file named a child of this
    // process; otherwise problem() says what went wrong.
    bool ready() const { return pid_ > 0; }
    const std::string& problem() const { return problem_; }

  private:
    // The process id in the node's pid file when it is a child of this process, else -1.
    pid_t childPidFromFile() const;
    // Ends the server once; returns what it printed.
    std::string stop();

    const BinkdNode& node_;
    StartedChild child_;
    pid_t pid_ = -1;
    bool stopped_ = false;
    std::string problem_;
};

} // namespace peer
