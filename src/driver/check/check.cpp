/*
 * Works out what the next run would do with a configuration and prints the answer as text lines or
 * as JSON. One CheckReport is filled step by step: the settings are read and reported, the paths
 * are examined, and last the walk for new files is gone through with an outlet that records the
 * sends instead of making them. The order matters, because the looks at the run lock and the
 * message directory find their rows among the paths reported before, and the root check of the
 * files needs the planned sends. A fatal status does not stop the gathering; it is kept and
 * becomes the report's fatal line at the end. Warnings from the steps pass through one function
 * that drops repeated texts.
 */
#include "driver/check/check.h"

#include "config/error_codes.h"
#include "config/keyed_snapshot.h"
#include "driver/check/check_mistakes.h"
#include "driver/check/check_outbound.h"
#include "driver/check/check_own_output.h"
#include "driver/check/check_report.h"
#include "driver/check/rotated_log.h"
#include "driver/file_echo/hatch.h"
#include "driver/mail/netmail_message.h"
#include "driver/settings/config_lookup.h"
#include "driver/settings/numbering.h"
#include "driver/settings/setting_table.h"
#include "driver/settings/settings.h"
#include "driver/walk/new_files.h"
#include "fido/fido_address.h"
#include "platform/console.h"
#include "platform/directory_lock.h"
#include "platform/dos_path.h"
#include "platform/process.h"
#include "text/ascii.h"

#include <algorithm>
#include <chrono>

namespace driver {

namespace {

using Kind = platform::PathAccess::Kind;

// Counts the entries of the key list that equal `key` without regard to ASCII case: a key listed
// once as `Log_File` and once as `LOG_FILE` counts 2, and one that is not there counts 0.
std::size_t linesOfKey(const config::KeyedSnapshot& reader, const std::string& key) {
    const std::vector<std::string>& keys = reader.keysInFileOrder();
    return static_cast<std::size_t>(std::count_if(keys.begin(), keys.end(), [&](const auto& k) {
        return text::equalsIgnoringAsciiCase(k, key);
    }));
}

// Makes one row for each entry of the setting table, in table order, whether the configuration
// names it or not. A setting that is not found keeps its row with an empty value, so the reader
// still sees its default.
void reportSettings(config::KeyedSnapshot& reader, const RunSettings& settings,
                    CheckReport& report) {
    const bool withOutbound = !settings.outboundDirectory.empty();
    // Static, so that the pointer taken from it with c_str() below stays valid after this function
    // has returned, however the row keeps it.
    static const std::string kOptionalWithOutbound =
        "none (optional with " + settingKey(Setting::OutboundDir) + ": no stored copies)";
    for (const SettingInfo& setting : kSettingTable) {
        const bool optionalHere = withOutbound && setting.id == Setting::MessageDir;
        SettingReport row{setting.key, std::nullopt,
                          optionalHere ? kOptionalWithOutbound.c_str() : setting.defaultText,
                          linesOfKey(reader, setting.key), std::nullopt};
        if (const Lookup lookup = lookUp(reader, setting.key); lookup.found) {
            // The text of a secret setting is replaced before it gets into the row, so neither
            // form of output can show it; the row tells only that the key was found.
            row.value = setting.isSecret ? std::string("(set, not shown)") : *lookup.text;
            // Only a switch that was found gets a yes or no. For other rows the field stays empty,
            // which is not the same as "off".
            if (setting.isSwitch)
                row.on = lookup.isYes();
        }
        report.settings.push_back(std::move(row));
    }
}

// Goes through the key list as it stands, so an unknown key that is listed twice is reported
// twice. `nearest` stays empty when no setting is close enough to suggest.
void reportUnknownKeys(const config::KeyedSnapshot& reader, CheckReport& report) {
    for (const std::string& key : reader.keysInFileOrder()) {
        if (findSetting(key) != nullptr)
            continue;
        UnknownKey unknown{key, std::nullopt};
        if (const SettingInfo* nearest = nearestSetting(key))
            unknown.nearest = nearest->key;
        report.unknownKeys.push_back(std::move(unknown));
    }
}

// The numbers are those the address text itself supplies. No outbound zone is filled in here, so
// the row shows how the text was understood, not where the packet would go.
void reportDestinations(const RunSettings& settings, CheckReport& report) {
    for (const Destination& destination : settings.destinations) {
        // Parsed as the messages' writer parses it.
        const FidoAddress address(destination.address.c_str());
        report.destinations.push_back({destination.address, address.getZone(), address.getNet(),
                                       address.getNode(), address.getPoint(), destination.userName,
                                       std::nullopt});
        // Three states: empty without a file area, where no TIC is made, and otherwise true or
        // false for whether a password is there. The password itself stays out of the report.
        if (!settings.fileArea.empty())
            report.destinations.back().ticPassword = !destination.ticPassword.empty();
    }
    if (!settings.fileArea.empty())
        report.fileArea = settings.fileArea;
}

// The problem of a file the run reads, or none.
std::string readProblem(const platform::PathAccess& access, bool nullDeviceServes) {
    if (access.kind == Kind::Missing)
        return "does not exist";
    // The null device counts as a file only where the caller says so: the letter file may be the
    // null device, the configuration may not. It must still pass the test for reading below.
    const bool serves =
        access.kind == Kind::RegularFile || (nullDeviceServes && access.kind == Kind::NullDevice);
    if (!serves)
        return "is not a regular file";
    return access.readable ? "" : "cannot be read";
}

// The problem of a file the run creates or appends to (after reading it, for the log).
std::string writeProblem(const platform::PathAccess& access, bool read, const std::string& loss) {
    // A missing file is no problem in itself, since the run creates it; what counts then is its
    // directory. So a log that does not exist yet, in a directory that takes new files, gives the
    // empty text. The missing directory is tested first, to be named as the cause instead of a
    // plain "cannot be created".
    if (access.kind == Kind::Missing && !access.parentExists)
        return "is in a directory that does not exist: " + loss;
    if (access.kind == Kind::Missing)
        return access.parentTakesNewFiles ? "" : "cannot be created: " + loss;
    if (access.kind != Kind::RegularFile)
        return "is not a regular file: " + loss;
    // Asked only for a file the run reads as well, such as the log. A rescan flag that can be
    // written but not read is fine.
    if (read && !access.readable)
        return "cannot be read";
    return access.writable ? "" : "cannot be written: " + loss;
}

// The problem of a directory the run lists and, when `written`, fills with new files.
std::string directoryProblem(const platform::PathAccess& access, bool written,
                             const std::string& loss) {
    if (access.kind == Kind::Missing)
        return "does not exist: " + loss;
    if (access.kind != Kind::Directory)
        return "is not a directory: " + loss;
    // Both rights are needed: reading gives the names in the directory, searching lets the run
    // reach the files behind them.
    if (!access.readable || !access.searchable)
        return "cannot be listed: " + loss;
    // Tested last, and only for a directory the run fills. The scan directory may be read-only
    // without a complaint.
    if (written && !access.writable)
        return "takes no new files: " + loss;
    return "";
}

// Adds a row for the path whether or not something is wrong with it; an empty `problem` means that
// nothing was found. `problemOf` is a plain function pointer, so the lambdas given for it cannot
// capture anything, and that is why `loss` is handed through as an argument.
void addPath(CheckReport& report, const std::string& setting, const std::string& path,
             std::string use, std::string (*problemOf)(const platform::PathAccess&, const char*),
             const char* loss) {
    PathReport row{setting, path, platform::pathAccess(path), std::move(use), ""};
    // A path on a drive without a mapping leads to no place on the host, so its access is not
    // judged any further.
    row.problem = row.access.mapped ? problemOf(row.access, loss) : "names a drive not mapped";
    report.paths.push_back(std::move(row));
}

// `outboundText` is OUTBOUND_DIR as written: the run keeps it only when it names a directory.
void reportPaths(const RunSettings& settings, const std::optional<std::string>& outboundText,
                 CheckReport& report) {
    // CONFIGURATION is the name of this row, by which gatherReport later leaves it out of the path
    // warnings. The other rows carry the key of their setting, and findPath relies on that.
    addPath(
        report, "CONFIGURATION", report.configurationFile, "read",
        [](const platform::PathAccess& a, const char*) { return readProblem(a, false); }, "");
    // A setting without a text gets no row, and later steps take the missing row as "not set".
    if (!settings.logFile.empty())
        addPath(
            report, settingKey(Setting::LogFile), settings.logFile, "read, then appended to",
            [](const platform::PathAccess& a, const char* loss) {
                return writeProblem(a, true, loss);
            },
            "the files sent would be sent again by the next run");
    if (!settings.scanDirectory.empty())
        addPath(
            report, settingKey(Setting::ScanDir), settings.scanDirectory, "listed",
            [](const platform::PathAccess& a, const char* loss) {
                return directoryProblem(a, false, loss);
            },
            "a run sends nothing");
    // Here the null device is accepted, so a letter file may be pointed at it.
    if (!settings.letterFile.empty())
        addPath(
            report, settingKey(Setting::LetterFile), settings.letterFile, "read",
            [](const platform::PathAccess& a, const char*) { return readProblem(a, true); }, "");
    if (outboundText)
        addPath(
            report, settingKey(Setting::OutboundDir), *outboundText,
            "listed, packets, flow files, busy flags and folders made in it",
            [](const platform::PathAccess& a, const char* loss) {
                return directoryProblem(a, true, loss);
            },
            "nothing can be sent into the outbound");
    // Stored messages alone reach no mailer that only reads an outbound: the sysop who chose
    // this mode beside binkd hears who must read them.
    if (!settings.messageDirectory.empty())
        addPath(
            report, settingKey(Setting::MessageDir), settings.messageDirectory,
            outboundText ? "listed, stored copies written to it"
                         : "listed, messages written to it: stored messages wait here for a "
                           "tosser or a mailer that reads *.msg; binkd does not",
            [](const platform::PathAccess& a, const char* loss) {
                return directoryProblem(a, true, loss);
            },
            "no message can be written");
    // The row goes by the key of the directory setting, but the path examined is the flag file
    // itself. The flag is only created, hence no demand that it can be read.
    if (settings.rescanRequested && !settings.rescanFlagPath.empty())
        addPath(
            report, settingKey(Setting::DbridgeDir), settings.rescanFlagPath,
            "the rescan flag, created",
            [](const platform::PathAccess& a, const char* loss) {
                return writeProblem(a, false, loss);
            },
            "a run ends without the rescan flag");
}

// Null when the setting has no row. The pointer leads into `report.paths` and holds only until
// another path is added; the callers add nothing but warnings while they use it.
const PathReport* findPath(const CheckReport& report, const std::string& setting) {
    for (const PathReport& path : report.paths) {
        if (path.setting == setting)
            return &path;
    }
    return nullptr;
}

// The setting a warning is about: its first word, when that is a setting's key.
std::optional<std::string> settingOf(const std::string& line) {
    // Without a blank in the line, find gives npos and substr takes the whole line as the word.
    // "MESSAGE_DIR holds no numbered message" gives MESSAGE_DIR, returned in the table's spelling.
    const std::string word = line.substr(0, line.find(' '));
    if (const SettingInfo* setting = findSetting(word))
        return std::string(setting->key);
    return std::nullopt;
}

// Two warnings are the same when their texts are equal, whatever setting or path they carry; the
// first one stays, with its setting and its place. This lets several steps come upon the same
// trouble without the report telling it twice.
void addWarning(CheckReport& report, const CheckWarning& warning) {
    const auto same = [&warning](const CheckWarning& w) { return w.text == warning.text; };
    if (std::find_if(report.warnings.begin(), report.warnings.end(), same) == report.warnings.end())
        report.warnings.push_back(warning);
}

void addWarning(CheckReport& report, const std::string& line) {
    addWarning(report, CheckWarning{settingOf(line), std::nullopt, line});
}

void addWarnings(CheckReport& report, const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        addWarning(report, line);
}

// There is no default case, so a compiler that checks switches over enums can point out a reason
// added later without a text. `Unreadable` leaves the switch on purpose and is served by the
// return at the end, which also gives the function a result on every path.
const char* passOverText(PassOverReason why) {
    switch (why) {
    case PassOverReason::InLog:
        return "already in the log with that size";
    case PassOverReason::TooLongForSubject:
        return "too long for a subject";
    case PassOverReason::TooLongForTic:
        return "too long for a TIC";
    case PassOverReason::FileListing:
        return "the file listing that describes the files hatched, never hatched itself";
    case PassOverReason::NotAdmitted:
        return "not hatched now";
    case PassOverReason::StillChanging:
        return "modified less than MIN_FILE_AGE ago: a later run takes it once it stands";
    case PassOverReason::Unreadable:
        break;
    }
    return "cannot be read by this user";
}

// Numbers the messages of each batch as the run's writer would, and notes where each file
// would go; nothing is written. With the outbound a run writes each node's share, then its
// stored copies, at the commit point; the nodes are looked at in that order.
class PlanOutlet : public BatchOutlet {
  public:
    // `settings`, `report` and `warnings` must outlive the outlet, which keeps references into
    // them. `highestNumber` is empty without a message directory, and then no numbers are given
    // out at all.
    PlanOutlet(const RunSettings& settings, std::optional<int> highestNumber,
               bool messagesCanBeWritten, CheckReport& report, Warnings& warnings)
        : destinations_(settings.destinations), lastNumber_(highestNumber),
          messagesCanBeWritten_(messagesCanBeWritten), report_(report),
          fileDescriptionSet_(!settings.fileDescription.empty()),
          fileHostDirectory_(settings.fileHostDirectory), warnings_(warnings),
          announceArea_(settings.announceArea),
          uplink_(withZone(FidoAddress(settings.announceTo.c_str()), settings.outboundZone)) {
        // The look at the outbound gets a list of its own for its warnings, so that planWalk can
        // put them ahead of those from the walk.
        if (!settings.outboundDirectory.empty())
            outbound_.emplace(settings, outboundWarnings_);
        if (!settings.fileArea.empty())
            descriptions_.emplace(settings, warnings);
    }

    // What the look at the outbound found to warn of.
    const std::vector<std::string>& outboundWarnings() const { return outboundWarnings_; }

    // The files get into the report only after both loops have gone through, so a batch that ends
    // fatally leaves none of its files among the planned sends.
    Status send(const FileBatch& batch) override {
        std::vector<MessageSlot> slots;
        for (const Destination& destination : destinations_) {
            if (!lastNumber_)
                break;
            // Tested before the number is taken, as the run's writer does it, so
            // kLastMessageNumber itself can still be given out.
            if (*lastNumber_ >= kLastMessageNumber)
                return messageNumberLimitReached();
            // Without the outbound the message file is all that a run makes, so a directory that
            // takes none is fatal at once. With the outbound this waits until the node has been
            // looked at, below.
            if (!outbound_ && !messagesCanBeWritten_)
                return messageWriteFailed();
            // Numbers go on from batch to batch: with 41 as the highest and two destinations, the
            // first batch gets 42 and 43, the second 44 and 45.
            slots.push_back({++*lastNumber_, destination.address});
        }
        std::vector<OutboundSlot> outboundSlots;
        for (const Destination& destination : destinations_) {
            if (!outbound_)
                break;
            OutboundSlot slot;
            // Asked before the message directory is judged, because a run adds to the node's
            // packet or flow file before it writes the stored copies. When both would fail, the
            // fatal line is thus the one the run would meet first for this node.
            if (Status status = outbound_->slotFor(destination, slot); status.isFatal())
                return status;
            if (lastNumber_ && !messagesCanBeWritten_)
                return messageWriteFailed();
            outboundSlots.push_back(std::move(slot));
        }
        for (const platform::DirectoryEntry& file : batch.files()) {
            // Each file of the batch gets the same slots, since one message per destination
            // carries the whole batch.
            report_.sends.push_back({file.name, file.size, slots, outboundSlots, std::nullopt, ""});
            // Completes the row just added, in place. The reference must not be kept beyond this
            // call, as the next push_back may move the rows.
            if (descriptions_)
                describe(report_.sends.back());
        }
        return announce(batch.files().size());
    }

    void passOver(const platform::DirectoryEntry& entry, PassOverReason why) override {
        report_.passedOver.push_back({entry.name, entry.size, passOverText(why)});
    }

  private:
    // The uplink's packet is looked at with the first batch, as a run opens it at the commit.
    Status announce(std::size_t files) {
        // An announcement travels in the uplink's packet, so an area alone is not enough: without
        // the outbound nothing is planned.
        if (announceArea_.empty() || !outbound_)
            return Status::ok();
        // Only the first batch creates the announcement and looks at the uplink; later ones just
        // add their files. Batches of 3 and 2 files end as one announcement of 5.
        if (!report_.announcement) {
            report_.announcement.emplace();
            report_.announcement->area = announceArea_;
            if (Status status = outbound_->announcementSlot(uplink_, report_.announcement->uplink);
                status.isFatal())
                return status;
        }
        report_.announcement->files += files;
        return Status::ok();
    }

    // Gives the description code nothing but the file's name and copies back what it found. A cut
    // description is warned of under the full host path, so the file can be found.
    void describe(PlannedFile& planned) {
        HatchedFile file;
        file.name = planned.name;
        descriptions_->describe(file);
        if (file.descriptionCut)
            warnings_.warn(descriptionCutWarning(fileHostDirectory_ + file.name));
        planned.description = file.description;
        // The listing comes first, then the configured description, and the file's own name is the
        // source when there is neither.
        planned.descriptionSource = file.describedByListing ? std::string("FILES.BBS")
                                    : fileDescriptionSet_   ? settingKey(Setting::FileDescription)
                                                            : std::string("its name");
    }

    const std::vector<Destination>& destinations_;
    // The highest number in use so far, counted up by `send`. Empty means that no stored messages
    // are made, which `send` tests before it numbers anything.
    std::optional<int> lastNumber_;
    const bool messagesCanBeWritten_;
    CheckReport& report_;
    // Declared before `outbound_`, so it is destroyed only after the look that was handed it.
    std::vector<std::string> outboundWarnings_;
    // Has a value just when an outbound directory is set; the methods test it to tell the two ways
    // of sending apart.
    std::optional<OutboundLook> outbound_;
    const bool fileDescriptionSet_;
    std::optional<FileDescriptions> descriptions_; // with FILE_AREA
    const std::string fileHostDirectory_;
    Warnings& warnings_;
    const std::string announceArea_;
    const FidoAddress uplink_;
};

// `taken` is read only for a case twin, where it names the file that the run looks at instead.
std::string passedOverReason(const platform::PassedOverName& name) {
    switch (name.reason) {
    case platform::PassedOverName::Reason::NotDosName:
        return "not an 8.3 name (" + settingKey(Setting::LongNames) + " = Yes would offer it)";
    case platform::PassedOverName::Reason::NotSendable:
        return "not a name a mailer can send";
    case platform::PassedOverName::Reason::CaseTwin:
        return "another file has this name in another case, and a run looks only at " + name.taken;
    case platform::PassedOverName::Reason::LinkByAnotherUser:
        return "a symbolic link made by another user";
    case platform::PassedOverName::Reason::NotRegularFile:
        break;
    }
    return "not a regular file";
}

// The run lock: on MESSAGE_DIR, or on OUTBOUND_DIR without one. It is only tried, and let go
// at once.
void lookAtRunLock(const RunSettings& settings, CheckReport& report) {
    const bool withMessages = !settings.messageDirectory.empty();
    // Relies on reportPaths having run: without its rows the lock would silently not be looked at.
    const PathReport* const directory = findPath(
        report, withMessages ? settingKey(Setting::MessageDir) : settingKey(Setting::OutboundDir));
    // Where there is no directory there is nothing to lock, and the path's own row already tells
    // what is wrong.
    if (directory == nullptr || directory->access.kind != Kind::Directory)
        return;
    const std::string& locked =
        withMessages ? settings.messageDirectory : settings.outboundDirectory;
    // The row of OUTBOUND_DIR holds the text as written, while the settings may have dropped the
    // directory. The path to try is then empty although a row was found.
    if (locked.empty() || !platform::DirectoryLock::isHeldElsewhere(locked))
        return;
    addWarning(report, directory->setting +
                           " is locked by another run now: a run would wait for it "
                           "(TALVEN_LOCK_WAIT seconds at most)");
}

// The message directory: its highest number (none without a MESSAGE_DIR), the warnings about
// it, and whether the run could write there.
std::optional<int> lookAtMessageDirectory(const RunSettings& settings, CheckReport& report,
                                          bool& messagesCanBeWritten) {
    // Comes before the return for a missing MESSAGE_DIR, because without one the lock is on the
    // outbound and still has to be looked at.
    lookAtRunLock(settings, report);
    const PathReport* const directory = findPath(report, settingKey(Setting::MessageDir));
    // Any problem in the row counts against writing, even one that is only about listing, since a
    // run must list the directory to find its highest number.
    messagesCanBeWritten = directory != nullptr && directory->problem.empty();
    if (directory == nullptr)
        return std::nullopt;
    const int highest = highestMessageNumber(settings.messageSearchPattern);
    // Beside the outbound the stored copies are marked sent: no tosser exports one.
    if (directory->access.kind != Kind::Directory || !settings.outboundDirectory.empty())
        return highest;
    // Only a directory that exists gets this far, so 0 really means that it holds no numbered
    // message. A missing directory has a warning from the paths already.
    if (highest == 0)
        addWarning(report, settingKey(Setting::MessageDir) +
                               " holds no numbered message: the first message would be "
                               "1.msg, which some tossers (crashmail among them) never export");
    return highest;
}

// As root, the first file to send that another user owns names the user to check as.
void warnOfRootCheckOfFiles(const RunSettings& settings, CheckReport& report) {
    // Goes by the planned sends, so it tells something only after the walk has filled them.
    if (!platform::runsAsRoot())
        return;
    for (const PlannedFile& file : report.sends) {
        const platform::PathAccess access =
            platform::pathAccess(settings.fileDirectory + file.name);
        // A file whose owner is not known, or is root, says nothing about which user should check,
        // and the search goes on to the next one.
        if (!access.owner || *access.owner == 0)
            continue;
        const std::string user = platform::userNameOf(*access.owner);
        // Setting and path are given outright, because the line begins with "Checked" and
        // settingOf could not find the setting in it.
        addWarning(report,
                   CheckWarning{settingKey(Setting::ScanDir), settings.fileDirectory,
                                ("Checked as root, but files to send in " +
                                 settingKey(Setting::ScanDir) + " (") +
                                    file.name + " the first) belong to " + user +
                                    ": check as that user (sudo -u " + user + " talven --check)"});
        // One file is enough to name a user; going on would add a warning for each further file.
        return;
    }
}

// The walk of the next run, with every file it would send or pass over.
Status planWalk(const RunSettings& settings, CheckReport& report) {
    bool messagesCanBeWritten = false;
    // Must come before the outlet is made, which needs the highest number and whether messages can
    // be written. It also comes before the test for an empty pattern, so the lock and the message
    // directory are looked at even when there is nothing to scan.
    const std::optional<int> highest =
        lookAtMessageDirectory(settings, report, messagesCanBeWritten);
    if (settings.scanPattern.empty())
        return Status::ok();
    std::vector<platform::PassedOverName> passedOver;
    std::vector<platform::ScannedLink> links;
    // Both lists are read right below, before the walk, so they hold what the scan found while it
    // was constructed.
    platform::DirectoryScan scan(settings.scanPattern, scanNameRule(settings), &passedOver, &links);
    for (const platform::ScannedLink& link : links)
        addWarning(report, "Link " + link.hostPath + " -> " + link.target +
                               (link.offered         ? ": a run sends the file it points to"
                                : link.byAnotherUser ? ": not sent, made by another user"
                                                     : ": not sent, it points to no regular file"));
    // These were refused by name or kind before the walk began, and they are reported without a
    // size.
    for (const platform::PassedOverName& name : passedOver)
        report.passedOver.push_back({name.name, std::nullopt, passedOverReason(name)});
    CollectedWarnings warnings;
    SentLog sentLog(settings.logFile, warnings, settings.longNames);
    PlanOutlet outlet(settings, highest, messagesCanBeWritten, report, warnings);
    // The status is held back and returned at the end, so that the warnings and files found before
    // a fatal stop still reach the report.
    const Status walked = walkNewFiles(settings, scan, sentLog, outlet, warnings);
    addWarnings(report, outlet.outboundWarnings());
    addWarnings(report, warnings.lines());
    // The list has two sources, the scan's names first and the walk's after them, and is brought
    // into one order here. Comparing in upper case puts b.zip between A.ZIP and C.ZIP, where plain
    // byte order would put it last; being stable, the sort leaves equal names in the order they
    // were added.
    std::stable_sort(report.passedOver.begin(), report.passedOver.end(),
                     [](const PassedOverFile& a, const PassedOverFile& b) {
                         return text::upperAscii(a.name) < text::upperAscii(b.name);
                     });
    warnOfRootCheckOfFiles(settings, report);
    return walked;
}

// Root passes every file mode: a check as root says nothing of what the unit's user may do,
// and files that another user owns tell who that user is.
void warnOfRootCheck(CheckReport& report) {
    // For any other user the access tests already answer for the user who runs the check.
    if (!platform::runsAsRoot())
        return;
    for (const PathReport& path : report.paths) {
        // Only these four are judged by their owner; the letter file and the rescan flag are left
        // out. Unlike the check of the files to send, this one can warn for each of them.
        const bool owned = path.setting == settingKey(Setting::LogFile) ||
                           path.setting == settingKey(Setting::ScanDir) ||
                           path.setting == settingKey(Setting::OutboundDir) ||
                           path.setting == settingKey(Setting::MessageDir);
        // A path without a known owner, or one that root owns, gives no user to recommend.
        if (!owned || !path.access.owner || *path.access.owner == 0)
            continue;
        const std::string user = platform::userNameOf(*path.access.owner);
        addWarning(report, CheckWarning{path.setting, path.path,
                                        "Checked as root, but " + path.setting + " " + path.path +
                                            " belongs to " + user + ": a run as " + user +
                                            " may fail where this check passes; check "
                                            "as that user (sudo -u " +
                                            user + " talven --check)"});
    }
}

// The log is the run's memory, not a record to rotate: a copy rotated away takes its files
// with it, and the plan below then sends them again.
void warnOfRotatedLog(const RunSettings& settings, CheckReport& report) {
    std::string hostPath;
    // The search for a copy needs the host's path, while the warning shows the path as the
    // configuration has it. A log path that cannot be resolved ends the search without a warning
    // here.
    if (settings.logFile.empty() || !platform::resolvePath(settings.logFile, hostPath))
        return;
    if (const std::optional<std::string> copy = rotatedLogCopy(hostPath))
        addWarning(report, settingKey(Setting::LogFile) + " " + settings.logFile +
                               " has a rotated copy beside it, " + *copy +
                               ": a file whose line is only there is sent again by the next "
                               "run (the log is the run's memory; do not rotate it)");
}

CheckReport gatherReport(const std::string& configurationFile, const std::string& programPath) {
    CheckReport report;
    report.user = "user " + platform::runningUser() + ", group " + platform::runningGroup();
    report.configurationFile = configurationFile;
    config::KeyedSnapshot reader(configurationFile.c_str());
    report.configurationFound = reader.error == config::kNoError;
    RunSettings settings;
    CollectedWarnings settingsWarnings;
    // GoOn makes the reading continue after a fatal setting, so that one check can show the later
    // mistakes too. The status is kept for the fatal line.
    const Status settingsStatus =
        readSettings(reader, programPath, settings, settingsWarnings, AfterFatal::GoOn);
    addWarnings(report, settingsWarnings.lines());
    for (const CheckWarning& mistake : configurationMistakes(reader, settings))
        addWarning(report, mistake);
    addWarnings(report, settings.destinationNotes);
    addWarnings(report, ownOutputWarnings(settings));
    reportSettings(reader, settings, report);
    reportUnknownKeys(reader, report);
    reportDestinations(settings, report);
    const Lookup outbound = lookUp(reader, Setting::OutboundDir);
    reportPaths(settings, outbound.hasValue() ? outbound.text : std::nullopt, report);
    for (const PathReport& path : report.paths) {
        // The text starts with the setting's key, from which the warning gets its setting:
        // "MESSAGE_DIR", the path, then "does not exist: no message can be written". The
        // configuration file is left out, as `configurationFound` already tells of it.
        if (!path.problem.empty() && path.setting != "CONFIGURATION")
            addWarning(report, path.setting + " " + path.path + " " + path.problem);
    }
    warnOfRootCheck(report);
    warnOfRotatedLog(settings, report);
    // Has to follow reportPaths, whose rows tell it whether messages can be written and which
    // directory carries the run lock.
    const Status walked = planWalk(settings, report);
    // When both are fatal the settings' line wins: a run reads its settings before it walks, so it
    // would end there.
    if (settingsStatus.isFatal())
        report.fatalLine = settingsStatus.line();
    else if (walked.isFatal())
        report.fatalLine = walked.line();
    return report;
}

} // namespace

// Gathers the report before printing anything, so both forms show the same findings and the exit
// status does not depend on the form chosen.
int checkConfiguration(const std::string& configurationFile, const std::string& programPath,
                       CheckOutput output) {
    const CheckReport report = gatherReport(configurationFile, programPath);
    if (output == CheckOutput::Json) {
        platform::consoleLine(reportJson(report));
    } else {
        for (const std::string& line : reportLines(report))
            platform::consoleLine(line);
    }
    return report.exitStatus();
}

} // namespace driver
