/*
 * Turns inotify records into a stream of events that stops when a followed process exits. The
 * constructor registers the directories, follow() opens a pidfd, and next() refills one buffer
 * when it is used up, then hands out one record per call. follow() comes before next(), which has
 * no end to report without it.
 */
#include "run_watch.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>

RunWatch::RunWatch(const std::vector<Watch>& watches)
    : events_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (!events_.valid())
        throw std::runtime_error(std::string("inotify_init1: ") + std::strerror(errno));
    for (const Watch& watch : watches) {
        const int added = inotify_add_watch(events_.get(), watch.directory.c_str(), watch.mask);
        if (added < 0)
            throw std::runtime_error("inotify_add_watch " + watch.directory + ": " +
                                     std::strerror(errno));
        watches_.push_back(added);
    }
}

void RunWatch::follow(pid_t run) {
    ended_.reset(static_cast<int>(syscall(SYS_pidfd_open, run, 0)));
    if (!ended_.valid())
        throw std::runtime_error(std::string("pidfd_open: ") + std::strerror(errno));
}

bool RunWatch::next(Event& event) {
    while (at_ >= filled_) {
        pollfd fds[2] = {{events_.get(), POLLIN, 0}, {ended_.get(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            throw std::runtime_error("poll failed");
        filled_ = 0;
        at_ = 0;
        // Reading after the poll keeps the last events: if the pidfd was already ready and the
        // queue is now empty, nothing more can come from the run.
        const ssize_t got = read(events_.get(), buffer_, sizeof buffer_);
        if (got > 0)
            filled_ = static_cast<std::size_t>(got);
        else if (fds[1].revents != 0)
            return false;
    }
    inotify_event raw;
    std::memcpy(&raw, buffer_ + at_, sizeof raw);
    if (raw.mask & IN_Q_OVERFLOW)
        throw std::runtime_error("inotify queue overflow");
    // The name is padded with NULs that raw.len counts, so it is read as a C string: B.ZIP gives 5
    // characters though len is 16.
    event.name = raw.len > 0 ? std::string(buffer_ + at_ + sizeof raw) : std::string();
    event.watch = static_cast<std::size_t>(std::find(watches_.begin(), watches_.end(), raw.wd) -
                                           watches_.begin());
    at_ += sizeof raw + raw.len;
    return true;
}

int countEventsAndKillAt(const std::string& directory, StartedTalven& run, int killAt) {
    RunWatch watch({{directory, IN_CREATE | IN_MOVED_TO | IN_MODIFY}});
    watch.follow(run.pid());
    int seen = 0;
    RunWatch::Event event;
    while (watch.next(event)) {
        // The loop goes on after the kill, so the count can exceed killAt.
        if (++seen == killAt)
            kill(run.pid(), SIGKILL);
    }
    return seen;
}
