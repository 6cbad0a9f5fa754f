#include "platform/entry_lookup.h"

#include "platform/case_variant.h"
#include "platform/host_fs.h"
#include "platform/os.h"
#include "text/ascii.h"

#include <utility>
#include <vector>

namespace platform {

namespace {

// Names with at most this many letters are settled by asking for each of their 2^n spellings
// (64 at most; a message name such as 18.MSG has 8), so that a name that is not there yet costs
// the same in a directory of ten entries and of ten thousand. Longer names read the directory.
constexpr std::size_t kMaxProbedLetters = 6;

enum class Presence { Present, Absent, Unknown };

// Whether the host has an entry at `hostPath`; unknown when it cannot tell (no search right,
// a path too long, a file where a directory should be), which only a directory read settles.
Presence presence(const std::string& hostPath) {
    FileStatus info;
    const HostStatus told = os().status(hostPath.c_str(), Links::NotFollowed, info);
    if (told)
        return Presence::Present;
    return told.is(HostFault::NotFound) ? Presence::Absent : Presence::Unknown;
}

bool firstListedMatch(const std::string& dir, const std::string& component, std::string& found) {
    std::vector<std::string> names;
    if (!listDirectory(dir, names))
        return false;
    for (const std::string& name : names) {
        if (text::equalsIgnoringAsciiCase(name, component)) {
            found = name;
            return true;
        }
    }
    return false;
}

// True when trying each spelling of `component` is the way to settle it. A name holding a NUL
// is left to the directory read, which never matches it: the host would cut it short.
bool fewSpellings(const std::string& component) {
    return asciiLetterCount(component) <= kMaxProbedLetters &&
           component.find('\0') == std::string::npos;
}

// The same answer as firstListedMatch for a `component` known to be absent as spelled: the
// entries that fold equal to it are exactly its spellings, so the first spelling present in
// byte order is the first such entry the directory read would meet.
bool firstSpelledMatch(const std::string& dir, const std::string& component, std::string& found) {
    const std::size_t spellings = std::size_t{1} << asciiLetterCount(component);
    for (std::size_t index = 0; index < spellings; ++index) {
        std::string variant = caseVariant(component, index);
        if (variant == component)
            continue;
        switch (presence(joinHostPath(dir, variant))) {
        case Presence::Absent:
            continue;
        case Presence::Unknown:
            return firstListedMatch(dir, component, found);
        case Presence::Present:
            // A directory that may be searched but not read hides its other spellings.
            if (!canListDirectory(dir))
                return false;
            found = std::move(variant);
            return true;
        }
    }
    return false;
}

} // namespace

bool findEntry(const std::string& dir, const std::string& component, std::string& found) {
    const Presence exact = presence(joinHostPath(dir, component));
    if (exact == Presence::Present) {
        found = component;
        return true;
    }
    if (exact == Presence::Unknown || !fewSpellings(component))
        return firstListedMatch(dir, component, found);
    return firstSpelledMatch(dir, component, found);
}

bool EntryFinder::find(const std::string& dir, const std::string& component, std::string& found) {
    if (component.find('\0') != std::string::npos)
        return false; // the host would cut it short: no entry is named so
    if (presence(joinHostPath(dir, component)) == Presence::Present) {
        found = component;
        return true;
    }
    const std::map<std::string, std::string>* const names = listing(dir);
    if (names == nullptr)
        return false;
    const auto match = names->find(text::upperAscii(component));
    if (match == names->end())
        return false;
    found = match->second;
    return true;
}

const std::map<std::string, std::string>* EntryFinder::listing(const std::string& dir) {
    auto known = listings_.find(dir);
    if (known == listings_.end()) {
        std::optional<std::map<std::string, std::string>> folded;
        std::vector<std::string> names;
        if (listDirectory(dir, names)) {
            folded.emplace();
            for (std::string& name : names)
                folded->emplace(text::upperAscii(name), std::move(name));
        }
        known = listings_.emplace(dir, std::move(folded)).first;
    }
    return known->second ? &*known->second : nullptr;
}

} // namespace platform
