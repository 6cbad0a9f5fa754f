// binkd's configuration for one node, its call runs and its server, for the mail chain test.
#include "peer/binkd_node.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace peer {

namespace {

// Enough for a slow machine to start binkd; the polls end at the first success.
constexpr int kStartTries = 500;
constexpr long kStartPollNanoseconds = 10L * 1000 * 1000;

// binkd's configuration calls the domain of every address by name.
constexpr const char* kDomain = "fidonet";

bool isExecutableFile(const std::string& path) {
    std::error_code ignored;
    return access(path.c_str(), X_OK) == 0 && fs::is_regular_file(path, ignored);
}

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool acceptsConnections(int port) {
    const UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.valid())
        return false;
    const sockaddr_in address = loopback(port);
    return connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

void waitBeforeNextTry() {
    timespec delay{0, kStartPollNanoseconds};
    while (nanosleep(&delay, &delay) != 0 && errno == EINTR) {
    }
}

// The parent's process id from /proc/<pid>/stat, -1 when there is no such process. The
// fourth field follows the command name, which stands in parentheses and may hold blanks.
pid_t parentOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return -1;
    const std::string::size_type nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos)
        return -1;
    std::istringstream fields(line.substr(nameEnd + 1));
    char state = 0;
    pid_t parent = -1;
    fields >> state >> parent;
    return state == 'Z' ? -1 : parent; // a zombie listens no more
}

std::string configuration(const BinkdNodeSetup& s, const MoreLinks& moreLinks,
                          const BinkdNode& node) {
    std::ostringstream conf;
    conf << "domain " << kDomain << " " << s.outbound << " 2\n"
         << "address " << s.address << "@" << kDomain << "\n"
         << "sysname \"Node " << s.address << "\"\n"
         << "sysop \"Peer Test\"\n"
         << "location \"127.0.0.1\"\n"
         << "nodeinfo 115200,TCP,BINKP\n"
         << "log " << s.home << "/binkd.log\n"
         << "loglevel 5\n"
         << "conlog 0\n" // the log file has it all; nothing reads the console meanwhile
         << "inbound " << s.inbound << "\n"
         << "inbound-nonsecure " << node.nonsecureInbound() << "\n"
         << "temp-inbound " << s.home << "/temp-inbound\n";
    if (s.listenPort != 0)
        conf << "iport " << s.listenPort << "\n"
             << "listen 127.0.0.1\n" // without it binkd listens on every address
             << "pid-file " << node.pidFile() << "\n";
    std::vector<std::pair<std::string, int>> links = {{s.linkAddress, s.linkPort}};
    links.insert(links.end(), moreLinks.begin(), moreLinks.end());
    for (const auto& [address, port] : links) {
        const std::string where =
            port != 0 ? "127.0.0.1:" + std::to_string(port) : std::string("-");
        conf << "node " << address << "@" << kDomain << " " << where << " " << s.linkPassword
             << "\n";
    }
    return conf.str();
}

ChildSpec binkdSpec(const BinkdNode& node, const char* mode) {
    ChildSpec spec;
    spec.program = binkdProgram();
    spec.arguments = {mode, node.configFile()};
    spec.workingDirectory = node.setup().home;
    spec.mergeStderr = true;
    return spec;
}

} // namespace

std::string binkdProgram() {
    const std::string onPath = findOnPath("binkd");
    if (!onPath.empty())
        return onPath;
    for (const char* candidate : {"/usr/sbin/binkd", "/sbin/binkd"})
        if (isExecutableFile(candidate))
            return candidate;
    return "";
}

int freeLocalPort() {
    const UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (!socket.valid() ||
        bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("no port of 127.0.0.1 could be bound");
    return ntohs(address.sin_port);
}

BinkdNode::BinkdNode(BinkdNodeSetup setup, MoreLinks moreLinks)
    : setup_(std::move(setup)), moreLinks_(std::move(moreLinks)) {
    for (const std::string& dir : {setup_.home, setup_.outbound, setup_.inbound, nonsecureInbound(),
                                   setup_.home + "/temp-inbound"})
        fs::create_directories(dir);
    std::ofstream(configFile(), std::ios::binary | std::ios::trunc)
        << configuration(setup_, moreLinks_, *this);
}

std::string BinkdNode::log() const {
    return readFile(setup_.home + "/binkd.log");
}

RunResult BinkdNode::call() const {
    const ChildResult result = runChild(binkdSpec(*this, "-p"));
    return RunResult{result.startError != 0 ? -1 : result.exitStatus, result.output};
}

RunResult BinkdNode::poll(const std::string& address) const {
    ChildSpec spec = binkdSpec(*this, "-p");
    spec.arguments.insert(spec.arguments.begin() + 1, {"-P", address + "@" + kDomain});
    const ChildResult result = runChild(spec);
    return RunResult{result.startError != 0 ? -1 : result.exitStatus, result.output};
}

BinkdServer::BinkdServer(const BinkdNode& node) : node_(node) {
    child_ = startChild(binkdSpec(node, "-s"));
    bool listening = false;
    for (int i = 0; i < kStartTries && !(listening && pid_ > 0); ++i) {
        if (i > 0)
            waitBeforeNextTry();
        if (pid_ <= 0)
            pid_ = childPidFromFile();
        if (!listening)
            listening = acceptsConnections(node.setup().listenPort);
    }
    if (listening && pid_ > 0)
        return;
    problem_ = listening ? "binkd -s listens, but its pid file names no child of this process"
                         : "binkd -s did not accept connections on 127.0.0.1:" +
                               std::to_string(node.setup().listenPort);
    problem_ += "; its log:\n" + node.log() + "its output:\n" + stop();
}

BinkdServer::~BinkdServer() {
    try {
        stop();
    } catch (const std::exception&) {
        // A failed waitpid leaves nothing to do here; the test's own failures say the rest.
    }
}

pid_t BinkdServer::childPidFromFile() const {
    std::ifstream file(node_.pidFile());
    pid_t pid = -1;
    if (!(file >> pid) || pid <= 0 || parentOf(pid) != getpid())
        return -1;
    return pid;
}

std::string BinkdServer::stop() {
    if (stopped_)
        return "";
    stopped_ = true;
    // A server that never became ready may still have written its pid file since.
    const pid_t pid = pid_ > 0 ? pid_ : childPidFromFile();
    pid_ = -1;
    if (pid > 0)
        kill(pid, SIGTERM);
    // Reads what is left of its output and waits for it (waitpid): no zombie stays behind.
    return finishChild(std::move(child_)).output;
}

} // namespace peer
