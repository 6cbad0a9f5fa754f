/*
 * Simulates a POSIX-like host in memory: a map from absolute path to shared node is the file
 * system, and a table of descriptors refers to the same nodes. Path calls first go through
 * resolve, which walks the map and follows links, then check permissions against the current
 * simulated user and act on the node found. Descriptor calls look up their number and work on the
 * node directly, so an open file outlives its name. Hard links are several map entries sharing one
 * node, whose count of names is kept by hand wherever an entry is added or removed. Time moves on
 * when sleepFor is called.
 */
#include "support/memory_os.h"

#include <algorithm>
#include <cstring>

using platform::EntryType;
using platform::HostFault;
using platform::HostStatus;
using platform::Links;
using platform::OpenRequest;

namespace {

// Bounds a walk through links that point at each other; the 41st link met in one walk is refused.
constexpr int kMostLinksFollowed = 40;

HostStatus fault(HostFault why) {
    return HostStatus::failure(why);
}

HostStatus done() {
    return HostStatus::success();
}

// The components of an absolute path, "." and ".." kept for the walk to mean.
std::vector<std::string> componentsOf(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at < path.size()) {
        // With no further slash, find gives npos and min turns it into the end of the path.
        const std::size_t end = std::min(path.find('/', at), path.size());
        // Skips the empty pieces of leading, doubled and trailing slashes: "//a/" gives just "a".
        if (end > at)
            parts.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

std::string joined(const std::string& directory, const std::string& name) {
    // The root already ends in a slash, so it is special-cased to give "/a" and not "//a", which
    // would match no key of the map.
    return directory == "/" ? "/" + name : directory + "/" + name;
}

} // namespace

struct MemoryOs::Node {
    EntryType type = EntryType::RegularFile;
    std::string bytes; // a file's contents, a link's target
    unsigned mode = 0644;
    platform::UserId owner = 0;
    platform::GroupId group = 0;
    std::time_t modified = 0;
    std::uint64_t inode = 0;
    // How many map entries refer to this node; 0 for an unnamed file that only a descriptor holds.
    std::uint64_t names = 0;
    int lockedBy = -1; // the descriptor that holds its lock
};

MemoryOs::MemoryOs(std::time_t now) : now_(now), inForce_(*this) {
    // Puts the root in place, which every walk starts from. It stamps the root with now_, so the
    // clock has to be set first.
    clear();
}

MemoryOs::~MemoryOs() = default;

MemoryOs::NodePtr MemoryOs::newNode(int type, unsigned mode) const {
    auto node = std::make_shared<Node>();
    node->type = static_cast<EntryType>(type);
    // Keeps the permission, set-id and sticky bits and drops any file type bits: 0100644 becomes
    // 0644.
    node->mode = mode & 07777;
    node->owner = user_;
    node->group = group_;
    node->modified = now_;
    // A fresh number for each node. Since all nodes report the same device, this alone tells two
    // files apart.
    node->inode = nextInode_++;
    return node;
}

void MemoryOs::clear() {
    entries_.clear();
    NodePtr root = newNode(static_cast<int>(EntryType::Directory), 0755);
    // The root belongs to user 0 whoever the current user is, so with mode 0755 an ordinary user
    // cannot create entries directly in it.
    root->owner = 0;
    root->group = 0;
    root->names = 1;
    entries_["/"] = root;
}

// Gives the form used as a map key: absolute, with no ".", "..", doubled or trailing slashes. It
// works on the text alone and does not look at links. With cwd_ "/w", "a/./../b" becomes "/w/b".
std::string MemoryOs::absolute(const std::string& path) const {
    const std::string whole = !path.empty() && path[0] == '/' ? path : joined(cwd_, path);
    std::vector<std::string> kept;
    for (const std::string& part : componentsOf(whole)) {
        if (part == ".")
            continue;
        if (part == "..") {
            // A ".." at the root stays at the root, so "/../a" is "/a".
            if (!kept.empty())
                kept.pop_back();
            continue;
        }
        kept.push_back(part);
    }
    std::string normal;
    for (const std::string& part : kept)
        normal += "/" + part;
    return normal.empty() ? "/" : normal;
}

// Expects an absolute, normalized path: "/a/b" gives "/a", while "/a" and "/" both give "/".
std::string MemoryOs::parentOf(const std::string& path) const {
    const std::size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Walks the path one component at a time. On success resolved is the real path with links
// replaced. When a component does not exist, resolved is the path of that missing entry, and
// parentFound tells whether only the last component was missing, in which case the caller may
// create it there.
MemoryOs::NodePtr MemoryOs::resolve(const std::string& path, bool followLast, std::string& resolved,
                                    bool* parentFound, HostFault* why) const {
    if (parentFound != nullptr)
        *parentFound = false;
    HostFault unused = HostFault::None;
    // Lets the walk record its reason without a null check at each exit.
    HostFault& missing = why != nullptr ? *why : unused;
    std::vector<std::string> rest = componentsOf(absolute(path));
    // Reversed so that the next component is at the back, where it is cheap to pop and where a
    // link's target can be pushed.
    std::reverse(rest.begin(), rest.end());
    std::string at = "/";
    NodePtr node = entries_.at("/");
    int followed = 0;
    while (!rest.empty()) {
        const std::string part = rest.back();
        rest.pop_back();
        // Checked before the lookup, so going on through a regular file reports NotDirectory
        // rather than NotFound.
        if (node->type != EntryType::Directory) {
            missing = HostFault::NotDirectory;
            return nullptr;
        }
        // The caller's path was normalized above, so these come from link targets, where they are
        // relative to the place the walk has really reached.
        if (part == "." || part == "..") {
            if (part == "..")
                at = parentOf(at);
            node = entries_.at(at);
            continue;
        }
        const std::string next = joined(at, part);
        const auto found = entries_.find(next);
        if (found == entries_.end()) {
            // An empty rest means that the last component is the missing one. A gap earlier in the
            // path leaves parentFound false.
            if (rest.empty() && parentFound != nullptr)
                *parentFound = true;
            resolved = next;
            missing = HostFault::NotFound;
            return nullptr;
        }
        // A link in the middle of the path is followed regardless; followLast decides only about
        // the final component.
        if (found->second->type == EntryType::SymbolicLink && (followLast || !rest.empty())) {
            if (++followed > kMostLinksFollowed) {
                missing = HostFault::LinkRefused;
                return nullptr;
            }
            const std::string& target = found->second->bytes;
            std::vector<std::string> more = componentsOf(target);
            // Pushed back to front so that the target's first component is popped next. For "/l/x"
            // with l pointing to "b/c", the walk goes on with b, c and then x.
            for (auto part = more.rbegin(); part != more.rend(); ++part)
                rest.push_back(*part);
            // An absolute target restarts at the root. A relative one goes on from the link's own
            // directory, which at and node still denote.
            if (!target.empty() && target[0] == '/') {
                at = "/";
                node = entries_.at("/");
            }
            continue;
        }
        at = next;
        node = found->second;
    }
    resolved = at;
    return node;
}

void MemoryOs::putDirectory(const std::string& path, unsigned mode) {
    std::string at = "/";
    for (const std::string& part : componentsOf(absolute(path))) {
        at = joined(at, part);
        if (entries_.count(at) == 0) {
            NodePtr node = newNode(static_cast<int>(EntryType::Directory), 0755);
            node->names = 1;
            entries_[at] = node;
        }
    }
    // The last directory takes the mode even if it existed already; those created on the way to it
    // keep 0755.
    entries_[at]->mode = mode & 07777;
}

void MemoryOs::putFile(const std::string& path, const std::string& bytes, unsigned mode) {
    const std::string where = absolute(path);
    putDirectory(parentOf(where));
    NodePtr node = newNode(static_cast<int>(EntryType::RegularFile), mode);
    node->bytes = bytes;
    node->names = 1;
    // A new node takes the name, so descriptors already open on a former file keep that file's
    // bytes.
    entries_[where] = node;
}

void MemoryOs::put(const std::string& path, const void* bytes, std::size_t size) {
    // Built with an explicit size, so zero bytes within the data are kept.
    putFile(path, std::string(static_cast<const char*>(bytes), size));
}

void MemoryOs::putLink(const std::string& path, const std::string& target) {
    const std::string where = absolute(path);
    putDirectory(parentOf(where));
    NodePtr node = newNode(static_cast<int>(EntryType::SymbolicLink), 0777);
    node->bytes = target;
    node->names = 1;
    entries_[where] = node;
}

void MemoryOs::setOwnerOf(const std::string& path, platform::UserId owner,
                          platform::GroupId group) {
    // The path must exist, since at throws std::out_of_range otherwise. A link is not followed:
    // its own node is changed.
    NodePtr& node = entries_.at(absolute(path));
    node->owner = owner;
    node->group = group;
}

void MemoryOs::setMode(const std::string& path, unsigned mode) {
    entries_.at(absolute(path))->mode = mode & 07777;
}

void MemoryOs::setModified(const std::string& path, std::time_t when) {
    entries_.at(absolute(path))->modified = when;
}

std::string MemoryOs::contents(const std::string& path) const {
    std::string resolved;
    const NodePtr node = resolve(path, true, resolved);
    // A missing path or one that is no regular file gives the same empty string as an empty file.
    return node && node->type == EntryType::RegularFile ? node->bytes : std::string();
}

bool MemoryOs::exists(const std::string& path) const {
    // Looks up the name itself without following links, so a link whose target is missing still
    // exists.
    return entries_.count(absolute(path)) != 0;
}

std::vector<std::string> MemoryOs::namesIn(const std::string& directory) const {
    const std::string dir = absolute(directory);
    std::vector<std::string> names;
    for (const auto& [path, node] : entries_) {
        // Takes direct children only. The root is left out because it is its own parent and would
        // list itself.
        if (path != "/" && parentOf(path) == dir)
            names.push_back(path.substr(dir == "/" ? 1 : dir.size() + 1));
    }
    return names;
}

bool MemoryOs::mayAccess(const Node& node, unsigned wanted) const {
    const bool enter = (wanted & platform::kMayEnter) != 0;
    // User 0 may read and write whatever the mode says, but entering or executing a non-directory
    // needs an execute bit for at least one class.
    if (user_ == 0)
        return !enter || node.type == EntryType::Directory || (node.mode & 0111) != 0;
    // Only the first matching class counts, as on POSIX: with mode 0077 the owner is refused
    // although others are allowed. With 0640 the owner gets 6, the group 4 and others 0.
    const unsigned bits = node.owner == user_    ? (node.mode >> 6) & 7
                          : node.group == group_ ? (node.mode >> 3) & 7
                                                 : node.mode & 7;
    return ((wanted & platform::kMayRead) == 0 || (bits & 4) != 0) &&
           ((wanted & platform::kMayWrite) == 0 || (bits & 2) != 0) && (!enter || (bits & 1) != 0);
}

// The pointer is into the table and dies with the entry, so it must not be used after close erases
// it.
MemoryOs::Descriptor* MemoryOs::find(int fd) {
    const auto found = descriptors_.find(fd);
    return found == descriptors_.end() ? nullptr : &found->second;
}

void MemoryOs::fill(const Node& node, platform::FileStatus& info) const {
    info = {};
    info.type = node.type;
    info.permissions = node.mode;
    // For a link this is the length of its target, as lstat reports it.
    info.size = static_cast<std::int64_t>(node.bytes.size());
    info.device = 1;
    info.inode = node.inode;
    info.links = node.names;
    info.owner = node.owner;
    info.group = node.group;
    info.modifiedSeconds = node.modified;
}

namespace {

bool writes(OpenRequest::Use use) {
    // Tested by exclusion, so a use that is neither Read nor Write alone passes both this and
    // reads.
    return use != OpenRequest::Use::Read;
}

bool reads(OpenRequest::Use use) {
    return use != OpenRequest::Use::Write;
}

} // namespace

int MemoryOs::remember(const NodePtr& node, const OpenRequest& request, const std::string& path) {
    // Numbers count up rather than being reused, so a closed descriptor's number is not taken for
    // a newer file.
    const int fd = nextDescriptor_++;
    descriptors_[fd] = Descriptor{node, 0, request.use, request.append, path};
    return fd;
}

HostStatus MemoryOs::openFile(const char* path, const OpenRequest& request, int& fd) {
    std::string resolved;
    bool parentFound = false;
    HostFault missing = HostFault::None;
    // A new file's create never follows a link at the name, as the host's does not.
    const bool exclusive = request.creation == OpenRequest::Creation::CreateNew;
    NodePtr node = resolve(path, request.links == Links::Followed && !exclusive, resolved,
                           &parentFound, &missing);
    if (node) {
        // Comes first: a new file's create fails on whatever holds the name, be it a file, a
        // directory or a link.
        if (exclusive)
            return fault(HostFault::Exists);
        // A link can be left here only if it was not to be followed.
        if (node->type == EntryType::SymbolicLink)
            return fault(HostFault::LinkRefused);
        if (request.directory && node->type != EntryType::Directory)
            return fault(HostFault::NotDirectory);
        if (node->type == EntryType::Directory && writes(request.use))
            return fault(HostFault::IsDirectory);
        if ((reads(request.use) && !mayAccess(*node, platform::kMayRead)) ||
            (writes(request.use) && !mayAccess(*node, platform::kMayWrite)))
            return fault(HostFault::NoPermission);
    } else {
        // If a directory on the way is missing, creation cannot help, so the walk's own reason is
        // reported.
        if (request.creation == OpenRequest::Creation::ExistingOnly || !parentFound)
            return fault(missing);
        // Uses resolved, not path: creating through a link whose target is missing makes the file
        // at the target.
        const NodePtr parent = entries_.at(parentOf(resolved));
        if (!mayAccess(*parent, platform::kMayWrite | platform::kMayEnter))
            return fault(HostFault::NoPermission);
        // The new file's own mode is not checked against the request, so a file created as 0444
        // can still be written through this descriptor.
        node = newNode(static_cast<int>(EntryType::RegularFile), request.mode);
        node->names = 1;
        entries_[resolved] = node;
    }
    fd = remember(node, request, absolute(path));
    return done();
}

HostStatus MemoryOs::createUnnamed(const char* directory, unsigned mode, int& fd) {
    std::string resolved;
    HostFault missing = HostFault::None;
    const NodePtr node = resolve(directory, true, resolved, nullptr, &missing);
    if (!node)
        return fault(missing);
    if (node->type != EntryType::Directory)
        return fault(HostFault::NotDirectory);
    if (!mayAccess(*node, platform::kMayWrite | platform::kMayEnter))
        return fault(HostFault::NoPermission);
    OpenRequest request;
    request.use = OpenRequest::Use::Write;
    // The node gets no map entry and its names stay 0, so it vanishes when its descriptor is
    // closed unless linkUnnamed has named it by then.
    fd = remember(newNode(static_cast<int>(EntryType::RegularFile), mode), request);
    return done();
}

HostStatus MemoryOs::linkUnnamed(int fd, const char* target) {
    Descriptor* const d = find(fd);
    return d != nullptr ? nameNode(d->node, target, false) : fault(HostFault::Other);
}

HostStatus MemoryOs::allowWaits(int fd) {
    return find(fd) != nullptr ? done() : fault(HostFault::Other);
}

HostStatus MemoryOs::read(int fd, void* buffer, std::size_t count, std::size_t& got) {
    got = 0;
    Descriptor* const d = find(fd);
    if (d == nullptr || !reads(d->use))
        return fault(HostFault::Other);
    if (d->node->type == EntryType::Directory)
        return fault(HostFault::IsDirectory);
    const auto size = static_cast<platform::FileOffset>(d->node->bytes.size());
    // Reads at most what is left: 10 bytes with the position at 8 and a count of 5 give 2. At or
    // past the end it gives 0 and success, which means end of file.
    got = d->position >= size ? 0 : std::min(count, static_cast<std::size_t>(size - d->position));
    std::memcpy(buffer, d->node->bytes.data() + d->position, got);
    d->position += static_cast<platform::FileOffset>(got);
    return done();
}

HostStatus MemoryOs::write(int fd, const void* buffer, std::size_t count, std::size_t& written) {
    written = 0;
    Descriptor* const d = find(fd);
    if (d == nullptr || !writes(d->use))
        return fault(HostFault::Other);
    // Moved to the end at each write, not just at open, so what other descriptors have added
    // meanwhile is not overwritten.
    if (d->append)
        d->position = static_cast<platform::FileOffset>(d->node->bytes.size());
    const auto at = static_cast<std::size_t>(d->position);
    // Grows the file only as needed. Writing 2 bytes at position 5 of a 3-byte file makes it 7
    // long, with zero bytes in the gap.
    if (d->node->bytes.size() < at + count)
        d->node->bytes.resize(at + count);
    std::memcpy(&d->node->bytes[at], buffer, count);
    d->position += static_cast<platform::FileOffset>(count);
    d->node->modified = now_;
    written = count;
    return done();
}

HostStatus MemoryOs::seek(int fd, platform::FileOffset offset, platform::SeekFrom from,
                          platform::FileOffset& at) {
    Descriptor* const d = find(fd);
    if (d == nullptr)
        return fault(HostFault::Other);
    const platform::FileOffset base =
        from == platform::SeekFrom::Start ? 0
        : from == platform::SeekFrom::Current
            ? d->position
            : static_cast<platform::FileOffset>(d->node->bytes.size());
    // A position before the start is refused and the old one kept. A position past the end is
    // allowed, and a later write fills the gap.
    if (base + offset < 0)
        return fault(HostFault::Other);
    d->position = base + offset;
    at = d->position;
    return done();
}

HostStatus MemoryOs::truncate(int fd, platform::FileOffset length) {
    Descriptor* const d = find(fd);
    if (d == nullptr || !writes(d->use) || length < 0)
        return fault(HostFault::Other);
    // Shortens or lengthens the file, with zero bytes added when it grows. The descriptor's
    // position stays where it was.
    d->node->bytes.resize(static_cast<std::size_t>(length));
    d->node->modified = now_;
    return done();
}

HostStatus MemoryOs::flush(int fd) {
    return find(fd) != nullptr ? done() : fault(HostFault::Other);
}

HostStatus MemoryOs::flushStorage(int fd) {
    return find(fd) != nullptr ? done() : fault(HostFault::Other);
}

HostStatus MemoryOs::close(int fd) {
    Descriptor* const d = find(fd);
    if (d == nullptr)
        return fault(HostFault::Other);
    // Only the holder's close frees the lock. This has to precede the erase, which destroys the
    // descriptor that d points to.
    if (d->node->lockedBy == fd)
        d->node->lockedBy = -1;
    descriptors_.erase(fd);
    return done();
}

HostStatus MemoryOs::statusOf(int fd, platform::FileStatus& info) {
    Descriptor* const d = find(fd);
    if (d == nullptr)
        return fault(HostFault::Other);
    fill(*d->node, info);
    return done();
}

HostStatus MemoryOs::setOwner(int fd, platform::UserId owner, platform::GroupId group) {
    Descriptor* const d = find(fd);
    if (d == nullptr)
        return fault(HostFault::Other);
    Node& node = *d->node;
    // An ordinary user may change only the group, and only of a file that is theirs; user 0 may
    // change both.
    if (user_ != 0 && (owner != platform::kKeepOwner || node.owner != user_))
        return fault(HostFault::NoPermission);
    if (owner != platform::kKeepOwner)
        node.owner = owner;
    if (group != platform::kKeepGroup)
        node.group = group;
    return done();
}

HostStatus MemoryOs::tryLock(int fd) {
    Descriptor* const d = find(fd);
    if (d == nullptr)
        return fault(HostFault::Other);
    Node& node = *d->node;
    // The lock belongs to a descriptor, so a second open of the same file is refused even within
    // one process, while the holder may ask again and succeed.
    if (node.lockedBy >= 0 && node.lockedBy != fd)
        return fault(HostFault::Busy);
    node.lockedBy = fd;
    return done();
}

HostStatus MemoryOs::status(const char* path, Links links, platform::FileStatus& info) {
    std::string resolved;
    HostFault missing = HostFault::None;
    const NodePtr node = resolve(path, links == Links::Followed, resolved, nullptr, &missing);
    if (!node)
        return fault(missing);
    fill(*node, info);
    return done();
}

HostStatus MemoryOs::statusIn(int directory, const char* name, Links links,
                              platform::FileStatus& info) {
    Descriptor* const d = find(directory);
    if (d == nullptr)
        return fault(HostFault::Other);
    if (d->node->type != EntryType::Directory)
        return fault(HostFault::NotDirectory);
    // Uses the path remembered when the directory was opened, and the usual walk then applies the
    // link rule to the name.
    return status(joined(d->path, name).c_str(), links, info);
}

HostStatus MemoryOs::checkAccess(const char* path, unsigned wanted) {
    std::string resolved;
    HostFault missing = HostFault::None;
    const NodePtr node = resolve(path, true, resolved, nullptr, &missing);
    if (!node)
        return fault(missing);
    return mayAccess(*node, wanted) ? done() : fault(HostFault::NoPermission);
}

HostStatus MemoryOs::listDirectory(const char* path, std::vector<std::string>& names) {
    std::string resolved;
    HostFault missing = HostFault::None;
    const NodePtr node = resolve(path, true, resolved, nullptr, &missing);
    if (!node)
        return fault(missing);
    if (node->type != EntryType::Directory)
        return fault(HostFault::NotDirectory);
    if (!mayAccess(*node, platform::kMayRead))
        return fault(HostFault::NoPermission);
    // Entries are keyed by real path, so a directory reached through a link must be listed by its
    // resolved name.
    names = namesIn(resolved);
    return done();
}

HostStatus MemoryOs::nameNode(const NodePtr& node, const std::string& to, bool replace) {
    std::string resolved;
    bool parentFound = false;
    HostFault missing = HostFault::None;
    // A link at the new name is not followed: it counts as the entry that is there.
    const NodePtr there = resolve(to, false, resolved, &parentFound, &missing);
    if (there && !replace)
        return fault(HostFault::Exists);
    if (!there && !parentFound)
        return fault(missing);
    const std::string where = there ? absolute(to) : resolved;
    if (!mayAccess(*entries_.at(parentOf(where)), platform::kMayWrite | platform::kMayEnter))
        return fault(HostFault::NoPermission);
    // The replaced node loses this name but lives on while other names or descriptors hold it. If
    // it is the very node being named, the decrement and increment cancel out.
    if (there)
        --there->names;
    ++node->names;
    entries_[where] = node;
    return done();
}

HostStatus MemoryOs::link(const char* from, const char* to, Links links) {
    std::string resolved;
    HostFault missing = HostFault::None;
    const NodePtr node = resolve(from, links == Links::Followed, resolved, nullptr, &missing);
    if (!node)
        return fault(missing);
    // Hard links to directories are refused, as POSIX hosts commonly do.
    if (node->type == EntryType::Directory)
        return fault(HostFault::Unsupported);
    return nameNode(node, to, false);
}

HostStatus MemoryOs::renameNoReplace(const char* from, const char* to) {
    std::string resolved;
    HostFault missing = HostFault::None;
    const NodePtr node = resolve(from, false, resolved, nullptr, &missing);
    if (!node)
        return fault(missing);
    // The new name is made before the old one goes, so a refusal leaves the old entry untouched.
    // The count of names goes from 1 to 2 and back to 1.
    const HostStatus named = nameNode(node, to, false);
    if (!named)
        return named;
    --node->names;
    entries_.erase(absolute(from));
    return done();
}

HostStatus MemoryOs::remove(const char* path) {
    const auto found = entries_.find(absolute(path));
    if (found == entries_.end())
        return fault(HostFault::NotFound);
    if (found->second->type == EntryType::Directory)
        return fault(HostFault::IsDirectory);
    // Removal depends on the rights to the parent directory, not on the file's own mode.
    if (!mayAccess(*entries_.at(parentOf(found->first)), platform::kMayWrite | platform::kMayEnter))
        return fault(HostFault::NoPermission);
    // Done before the erase, which invalidates found. Open descriptors still reach the node
    // afterwards.
    --found->second->names;
    entries_.erase(found);
    return done();
}

HostStatus MemoryOs::makeDirectory(const char* path, unsigned mode) {
    std::string resolved;
    bool parentFound = false;
    HostFault missing = HostFault::None;
    // Does not follow a final link, so even one whose target is missing counts as an existing
    // name.
    if (resolve(path, false, resolved, &parentFound, &missing))
        return fault(HostFault::Exists);
    if (!parentFound)
        return fault(missing);
    if (!mayAccess(*entries_.at(parentOf(resolved)), platform::kMayWrite | platform::kMayEnter))
        return fault(HostFault::NoPermission);
    NodePtr node = newNode(static_cast<int>(EntryType::Directory), mode);
    node->names = 1;
    entries_[resolved] = node;
    return done();
}

HostStatus MemoryOs::canonicalPath(const char* path, std::string& resolved) {
    HostFault missing = HostFault::None;
    return resolve(path, true, resolved, nullptr, &missing) ? done() : fault(missing);
}

HostStatus MemoryOs::linkTarget(const char* path, std::string& target) {
    std::string resolved;
    HostFault missing = HostFault::None;
    // The final link is not followed, since its own text is wanted; links earlier in the path are.
    const NodePtr node = resolve(path, false, resolved, nullptr, &missing);
    if (!node)
        return fault(missing);
    if (node->type != EntryType::SymbolicLink)
        return fault(HostFault::Other);
    target = node->bytes;
    return done();
}

HostStatus MemoryOs::currentDirectory(std::string& dir) {
    dir = cwd_;
    return done();
}

HostStatus MemoryOs::programFile(std::string& path) {
    path = kProgramFile;
    return done();
}

HostStatus MemoryOs::environment(const char* name, std::string& value) {
    const auto found = environment_.find(name);
    if (found == environment_.end())
        return fault(HostFault::NotFound);
    value = found->second;
    return done();
}

HostStatus MemoryOs::consoleWrite(const char* bytes, std::size_t count) {
    console_.append(bytes, count);
    return done();
}

HostStatus MemoryOs::errorWrite(const char* bytes, std::size_t count) {
    errors_.append(bytes, count);
    return done();
}

bool MemoryOs::processExists(platform::ProcessId process) {
    // The simulated program's own process exists without having been registered.
    return process == kProcessId || processes_.count(process) != 0;
}

bool MemoryOs::processStartTime(platform::ProcessId process, std::time_t& started) {
    const auto found = processes_.find(process);
    if (found == processes_.end())
        return false;
    started = found->second;
    return true;
}

// splitmix64: every draw another number, and no two alike for 2^64 draws.
std::uint64_t MemoryOs::unforeseeableNumber() {
    // The added constant is odd, so the counter passes through every 64-bit value before
    // repeating. The shifts and odd multiplications below can be undone, so different counters
    // give different results. The same starting value gives the same sequence.
    std::uint64_t value = (drawn_ += 0x9e3779b97f4a7c15ULL);
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

void MemoryOs::sleepFor(std::chrono::steady_clock::duration duration) {
    steady_ += duration;
    // The calendar clock moves by whole seconds: a wait of 1500 ms adds 1 here and the full 1.5 s
    // to the steady clock.
    now_ += static_cast<std::time_t>(
        std::chrono::duration_cast<std::chrono::seconds>(duration).count());
}

std::time_t MemoryOs::localToTime(std::tm& calendar) {
    // Local time is treated as UTC, here and in timeToLocal, so results do not depend on the time
    // zone of the machine.
    return timegm(&calendar);
}

bool MemoryOs::timeToLocal(std::time_t time, std::tm& calendar) {
    return gmtime_r(&time, &calendar) != nullptr;
}

HostStatus MemoryOs::consoleFlush() {
    // Nothing is pending, since consoleWrite appends straight to the record.
    return done();
}
