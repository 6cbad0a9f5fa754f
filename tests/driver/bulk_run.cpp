/*
 * Sets up and judges runs with many files, and makes small file systems that are nearly full.
 * makeNewFiles puts numbered files into a sandbox, and checkDelivery afterwards holds the log
 * against the messages found there: a logged file must have reached each destination, while
 * unlogged files, repeats and temporaries are counted for the caller. For shortages, TmpfsMount
 * mounts a small file system, fillBlocksLeaving or fillInodesLeaving uses it up to a given
 * remainder, and removeFiller gives the room back. Both fillers use the name FILLER, so one must
 * be removed before the other is used on the same directory.
 */
#include "bulk_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

#ifdef __linux__
#include <sys/mount.h>
#endif

namespace fs = std::filesystem;

// These are the user names written into the messages, not addresses; checkDelivery looks them up
// as the keys of timesSent.
const std::vector<std::string> kDestinations = {"Sysop", "Two"};

Config twoDestinations() {
    return Config::typical().add("TO_ADDRESS", "2:250/2").add("TO_USER_NAME", kDestinations[1]);
}

// Sizes run from 1000 to 9999: file 1 has 1001 bytes and file 9000 has 1000. Neighbours differ in
// size, so a log line with the wrong size for its name is noticed. Numbering from 1 keeps the name
// within 16 bytes even for a ten-digit number.
std::vector<NewFile> makeNewFiles(const Sandbox& sandbox, int count) {
    std::vector<NewFile> files;
    for (int i = 1; i <= count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%04d.ZIP", i);
        files.push_back({name, 1000 + i % 9000});
        sandbox.makeFile(std::string("OUT/") + name, files.back().size);
    }
    return files;
}

namespace {

std::string upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool endsWithMsg(const std::string& name) {
    return name.size() > 4 && upper(name.substr(name.size() - 4)) == ".MSG";
}

// Names the first few of a long list, so that one failure does not print thousands of lines.
std::string summary(const std::vector<std::string>& problems) {
    std::string text = std::to_string(problems.size()) + " problems:";
    for (std::size_t i = 0; i < problems.size() && i < 10; ++i)
        text += "\n  " + problems[i];
    return text;
}

} // namespace

// Reads each log line as a name and a size; "f0001.zip 1001" gives the pair F0001.ZIP and 1001.
// Lines without both are passed over, and a CR at the end counts as blank. As the result is a set,
// a file logged twice appears once.
std::set<std::pair<std::string, std::int64_t>> loggedFiles(const std::string& log) {
    std::set<std::pair<std::string, std::int64_t>> logged;
    std::size_t at = 0;
    while (at < log.size()) {
        // The length 2 is given explicitly for the two separators, LF and the byte 0x1A, so text
        // appended after such a byte is still read as a new line.
        std::size_t end = log.find_first_of(std::string("\n\x1A", 2), at);
        if (end == std::string::npos)
            end = log.size();
        std::istringstream line(log.substr(at, end - at));
        std::string name;
        long long size = 0;
        if (line >> name >> size)
            logged.emplace(upper(name), size);
        at = end + 1;
    }
    return logged;
}

// Splits the subject at blanks and keeps what follows the last slash of either kind. Without a
// slash, npos + 1 wraps to 0 and the whole word is the name.
std::vector<std::string> attachedNames(const std::string& subject) {
    std::vector<std::string> names;
    std::istringstream paths(subject);
    for (std::string path; paths >> path;)
        names.push_back(path.substr(path.find_last_of("\\/") + 1));
    return names;
}

std::set<std::string> messageNames(const Sandbox& sandbox) {
    std::set<std::string> names;
    for (const std::string& name : sandbox.netmailFiles()) {
        if (endsWithMsg(name))
            names.insert(name);
    }
    return names;
}

// First counts how often each whole message sends each file to its user, then goes through the
// files. A pair of name and size missing from the log is only noted, but a logged file that some
// destination never got is a problem. Three sendings of one file to one user add 2 to duplicates.
Delivery checkDelivery(const Sandbox& sandbox, const std::vector<NewFile>& files,
                       const std::string& log, const std::vector<std::string>& destinations) {
    Delivery delivery;
    std::vector<std::string> problems;
    for (const std::string& name : sandbox.netmailFiles()) {
        if (name.rfind(".talven.", 0) == 0)
            ++delivery.temporaries;
        if (!endsWithMsg(name))
            continue;
        // A damaged message is reported and its attachments are not counted, so a logged file sent
        // only by it is reported as undelivered as well.
        if (!sandbox.isCompleteMessage(name)) {
            problems.push_back(name + " is not a whole message");
            continue;
        }
        StoredMessage message;
        parseStoredMessage(sandbox.drive.read("NETMAIL/" + name), message);
        for (const std::string& file : attachedNames(message.subject))
            ++delivery.timesSent[message.toUserName][file];
    }
    const auto logged = loggedFiles(log);
    for (const NewFile& file : files) {
        if (logged.count({upper(file.name), file.size}) == 0) {
            delivery.notInLog.insert(file.name);
            continue;
        }
        delivery.inLog.insert(file.name);
        for (const std::string& destination : destinations) {
            // Looking up with [] adds an entry of 0 for a file that was not sent; the max below
            // keeps such entries from lowering duplicates by 1.
            if (delivery.timesSent[destination][file.name] == 0)
                problems.push_back(file.name + " is in the log but no message sends it to " +
                                   destination);
        }
    }
    for (const auto& [destination, counts] : delivery.timesSent) {
        for (const auto& [file, times] : counts)
            delivery.duplicates += std::max(0, times - 1);
    }
    // Does not stop the test, so the caller still gets the counts after a failure.
    EXPECT_TRUE(problems.empty()) << summary(problems);
    return delivery;
}

// When mounting is not possible the constructor returns normally with the cause in reason_, so a
// test can look at that and decide what to do. The check for root comes before the directory is
// created, and the directory before the mount, which needs an existing mount point.
TmpfsMount::TmpfsMount(std::string directory, const std::string& options)
    : directory_(std::move(directory)) {
#ifdef _WIN32
    (void)options;
    reason_ = "a tmpfs is Linux's";
    return;
#else
    if (geteuid() != 0) {
        reason_ = "mounting a tmpfs needs root";
        return;
    }
    fs::create_directories(directory_);
#ifdef __linux__
    if (mount("tmpfs", directory_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        reason_ = "mount -t tmpfs -o " + options + " failed: " + std::strerror(errno);
        return;
    }
    mounted_ = true;
#else
    (void)options;
    reason_ = "the tmpfs options size= and nr_inodes= are Linux's";
#endif
#endif
}

TmpfsMount::~TmpfsMount() {
#ifdef __linux__
    // A run killed by a test holds nothing open there any more, but a lazy unmount is the
    // fallback should anything still do.
    if (mounted_ && umount2(directory_.c_str(), 0) != 0)
        umount2(directory_.c_str(), MNT_DETACH);
#endif
}

#ifndef _WIN32
namespace {

// Throws because gtest's ASSERT macros can only be used in functions returning void. The word
// struct is needed, as the function statvfs hides the type of the same name.
struct statvfs freeSpace(const std::string& directory) {
    struct statvfs facts {};
    if (statvfs(directory.c_str(), &facts) != 0)
        throw std::runtime_error("statvfs failed on " + directory);
    return facts;
}

} // namespace

// Writes one file until pagesLeft pages of 4096 bytes remain: with 1048576 bytes available and 2
// pages to leave, it writes 1040384.
void fillBlocksLeaving(const std::string& directory, std::uint64_t pagesLeft) {
    const struct statvfs facts = freeSpace(directory);
    const std::uint64_t available = facts.f_bavail * facts.f_frsize;
    const std::uint64_t keep = pagesLeft * 4096;
    // Without this the unsigned subtraction in the loop would wrap and the writing would go on
    // until the disk was full.
    ASSERT_GT(available, keep) << directory;
    const int fd = ::open((directory + "/FILLER").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const std::string chunk(1 << 20, 'x');
    for (std::uint64_t left = available - keep; left > 0;) {
        const std::size_t part =
            static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
        const ssize_t wrote = ::write(fd, chunk.data(), part);
        ASSERT_GT(wrote, 0) << std::strerror(errno);
        // write may take less than it was offered, so only what it reports is subtracted.
        left -= static_cast<std::uint64_t>(wrote);
    }
    ::close(fd);
    EXPECT_EQ(freeSpace(directory).f_bavail * facts.f_frsize, keep);
}

// Uses up inodes with empty files: with 100 available and 3 to leave, it makes 97 files, named 0
// to 96.
void fillInodesLeaving(const std::string& directory, std::uint64_t inodesLeft) {
    const std::string filler = directory + "/FILLER";
    fs::create_directory(filler);
    // Counted after the directory was made, since that takes an inode itself.
    const std::uint64_t available = freeSpace(directory).f_favail;
    ASSERT_GT(available, inodesLeft) << directory;
    for (std::uint64_t i = 0; i < available - inodesLeft; ++i) {
        const int fd = ::open((filler + "/" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        ::close(fd);
    }
    EXPECT_EQ(freeSpace(directory).f_favail, inodesLeft);
}

#else
// Filling a file system is done on POSIX only, where a small one can be mounted.
void fillBlocksLeaving(const std::string&, std::uint64_t) {
    // Fails openly, so that a test relying on a full file system cannot pass on an empty one.
    ADD_FAILURE() << "no file system is filled on Windows";
}

void fillInodesLeaving(const std::string&, std::uint64_t) {
    ADD_FAILURE() << "no file system is filled on Windows";
}
#endif

// Removes either kind of filler, the single file or the directory with its contents, and does
// nothing when there is none.
void removeFiller(const std::string& directory) {
    fs::remove_all(directory + "/FILLER");
}
