/*
 * Builds the echomail that tells an echo about newly hatched files. The entries are first divided
 * into shares that fit one message's text, since each subject needs the number of parts; the
 * shares then become messages with serials in sequence, and these are packed one after another for
 * the uplink. One AnnouncementSetup runs through these steps, so origin, uplink and names agree in
 * all of them. The held list is a separate text form of names and sizes, with its own reader.
 */
#include "driver/file_echo/announcement.h"

#include "driver/file_echo/hatch.h"
#include "driver/mail/outbound_node.h"
#include "driver/settings/settings.h"
#include "driver/settings/text_limit.h"
#include "driver/walk/file_batch.h"
#include "fido/echomail.h"
#include "fido/fido_message.h"
#include "fido/version.h"
#include "text/line_text.h"

#include <algorithm>
#include <utility>

namespace driver {

namespace {

// Where each column of a file's line starts: the name, then its size, then its description.
constexpr std::size_t kIndent = 2;
constexpr std::size_t kNameWidth = 12;
constexpr std::size_t kSizeWidth = 10;
// 2 + 12 + 1 + 10 + 2 = 27 blanks, the column where the first line's description starts when the
// size fits its column.
const std::string kDescriptionIndent(kIndent + kNameWidth + 1 + kSizeWidth + 2, ' ');

// Every line of the list is indented, so that no name or description a listing gave can pass
// for a tear line, an origin line or a SEEN-BY line; a control byte becomes a blank, so that
// none can end a line or make a kludge.
std::string listed(const std::string& value) {
    return text::withoutControlBytes(value);
}

std::string rightAligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// A file's entry: its name and size and the first line of its description on one line (the
// name alone first, when it is wider than its column), the other lines below the first.
std::string fileEntry(const AnnouncedFile& file) {
    const std::string indent(kIndent, ' ');
    const std::string name = listed(file.name);
    std::string entry;
    std::string head = indent;
    // TOOLS.ZIP has 9 characters and gets 3 blanks; a 13-character name takes a line of its own,
    // and 12 blanks stand in its column on the next.
    if (name.size() > kNameWidth) {
        entry += indent + name + "\r";
        head += std::string(kNameWidth, ' ');
    } else {
        head += name + std::string(kNameWidth - name.size(), ' ');
    }
    head += " " + rightAligned(std::to_string(file.size), kSizeWidth);
    const std::vector<std::string>& lines = file.description;
    if (lines.empty()) {
        entry += head + "\r";
        return entry;
    }
    entry += head + "  " + listed(lines.front()) + "\r";
    for (std::size_t i = 1; i < lines.size(); ++i)
        entry += kDescriptionIndent + listed(lines[i]) + "\r";
    return entry;
}

std::string countText(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string heading(const AnnouncementSetup& setup) {
    std::string line = "  New files hatched into " + setup.fileArea;
    if (!setup.fileAreaText.empty())
        line += " (" + listed(setup.fileAreaText) + ")";
    return line + "\r\r";
}

std::string totals(std::size_t files, std::int64_t bytes) {
    return "\r  " + countText(files, "file", "files") + ", " +
           countText(static_cast<std::size_t>(bytes), "byte", "bytes") + "\r";
}

// Everything after the list: the totals' room is counted with the list.
std::string closing(const AnnouncementSetup& setup) {
    return fido::tearLine() + fido::originLine(setup.fromName, setup.origin) +
           fido::seenByLines({setup.origin, setup.uplink}) + fido::pathLine(setup.origin);
}

std::string opening(const AnnouncementSetup& setup, std::uint32_t serial) {
    // The AREA line must be the first of the text, as a receiver finds the echo by it.
    return fido::areaLine(setup.area) + fido::msgidLine(setup.origin, serial) +
           fido::echomailPidLine() + heading(setup);
}

} // namespace

std::vector<AnnouncementShare> announcementShares(const AnnouncementSetup& setup,
                                                  const std::vector<AnnouncedFile>& files) {
    // The most the totals line takes, whatever the numbers.
    constexpr std::size_t kTotalsRoom = 64;
    // The frame is measured on a real opening and closing, with 0 as the serial since only the
    // length counts. The totals take at most 58 characters (two numbers of 20 digits, the words
    // and the punctuation), which 64 covers.
    const std::size_t frame = opening(setup, 0).size() + closing(setup).size() + kTotalsRoom;
    std::vector<AnnouncementShare> shares;
    for (const AnnouncedFile& file : files) {
        std::string entry = fileEntry(file);
        // A file's entry is never split over two messages. A new share starts when this entry
        // would push the text past kTextLimit; an entry too long by itself still gets a share,
        // alone.
        if (shares.empty() || (shares.back().files > 0 &&
                               shares.back().entries.size() + entry.size() + frame > kTextLimit))
            shares.emplace_back();
        AnnouncementShare& share = shares.back();
        share.entries += entry;
        ++share.files;
        share.bytes += file.size;
    }
    return shares;
}

namespace {

std::string subjectOf(const AnnouncementSetup& setup, std::size_t fileCount, std::size_t part,
                      std::size_t parts) {
    std::string tail = ": " + countText(fileCount, "new file", "new files");
    if (parts > 1)
        tail += ", part " + std::to_string(part) + " of " + std::to_string(parts);
    // The area's name is cut, never the count: for 3 files in 2 parts the tail ": 3 new files,
    // part 1 of 2" takes 26 characters and the name gets the rest of kSubjectLimit. The comparison
    // keeps the unsigned subtraction from wrapping when the tail alone is longer than the limit.
    const std::size_t room = kSubjectLimit > tail.size() ? kSubjectLimit - tail.size() : 0;
    return setup.fileArea.substr(0, room) + tail;
}

} // namespace

AnnouncedFile announcedFile(const HatchedFile& file) {
    AnnouncedFile announced;
    announced.name = file.name;
    announced.size = file.size;
    // The long description wins over the short one; with neither, the list stays empty and the
    // entry shows name and size alone.
    if (!file.longDescription.empty())
        announced.description = file.longDescription;
    else if (!file.description.empty())
        announced.description = {file.description};
    return announced;
}

std::optional<AnnouncementSetup> announcementSetup(const RunSettings& settings,
                                                   const fido::FidoAddress& origin,
                                                   const fido::FidoDate& date) {
    if (settings.announceArea.empty())
        return std::nullopt;
    AnnouncementSetup setup;
    setup.area = settings.announceArea;
    setup.fileArea = settings.fileArea;
    setup.fileAreaText = settings.fileAreaDescription;
    setup.fromName = settings.fromUserName.empty() ? fido::kProgramName : settings.fromUserName;
    setup.origin = origin;
    setup.uplink = withZone(fido::FidoAddress(settings.announceTo.c_str()), settings.outboundZone);
    setup.date = date;
    return setup;
}

std::vector<AnnouncementMessage> announcementMessages(const AnnouncementSetup& setup,
                                                      const std::vector<AnnouncementShare>& shares,
                                                      std::uint32_t firstSerial) {
    // The subject counts the files of all parts, while the totals line in each text counts that
    // part's own.
    std::size_t fileCount = 0;
    for (const AnnouncementShare& share : shares)
        fileCount += share.files;
    std::vector<AnnouncementMessage> messages;
    for (std::size_t i = 0; i < shares.size(); ++i) {
        AnnouncementMessage message;
        message.subject = subjectOf(setup, fileCount, i + 1, shares.size());
        // Part i takes `firstSerial` + i, so as many serials as there are shares must be free from
        // `firstSerial` on.
        message.text = opening(setup, firstSerial + static_cast<std::uint32_t>(i)) +
                       shares[i].entries + totals(shares[i].files, shares[i].bytes) +
                       closing(setup);
        messages.push_back(std::move(message));
    }
    return messages;
}

std::string packedAnnouncement(const AnnouncementSetup& setup,
                               const std::vector<AnnouncementMessage>& messages) {
    std::string packed;
    for (const AnnouncementMessage& announcement : messages) {
        fido::FidoMessage message;
        message.setFromName(setup.fromName.c_str());
        message.setToName("All");
        message.setDate(setup.date);
        message.setOrigin(setup.origin);
        message.setDestination(setup.uplink);
        message.setAttribute(0);
        message.setCost(0);
        message.setSubject(announcement.subject.c_str());
        message.setText(announcement.text.c_str());
        packed += message.packedBytes();
    }
    return packed;
}

namespace {

const std::string kHeldListHead = "ANNOUNCED FILES\n";

} // namespace

// A line a file: its size, the length of its name and the name, so that any name reads back.
std::string heldFileList(const std::vector<AnnouncedFile>& files) {
    std::string list = kHeldListHead;
    for (const AnnouncedFile& file : files)
        list += std::to_string(file.size) + " " + std::to_string(file.name.size()) + " " +
                file.name + "\n";
    return list;
}

std::optional<std::vector<std::pair<std::string, std::int64_t>>>
readHeldFileList(const std::string& bytes) {
    // The head alone is a valid list of no files, as opposed to no value for bytes that begin
    // otherwise.
    if (bytes.compare(0, kHeldListHead.size(), kHeldListHead) != 0)
        return std::nullopt;
    std::vector<std::pair<std::string, std::int64_t>> files;
    std::size_t at = kHeldListHead.size();
    // Reads digits up to a blank and steps over the blank; false when either is absent. At most 18
    // digits are taken, so `value` stays below 10^18 and cannot overflow 64 bits; a 19th digit
    // stands where the blank should be and fails the reading.
    const auto number = [&](std::int64_t& value) {
        const std::size_t start = at;
        value = 0;
        while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && at - start < 18)
            value = value * 10 + (bytes[at++] - '0');
        return at > start && at < bytes.size() && bytes[at++] == ' ';
    };
    while (at < bytes.size()) {
        std::int64_t size = 0;
        std::int64_t length = 0;
        // The 1 is for the line feed after the name. In "120 7 A B.ZIP" the name holds a blank,
        // but the length 7 carries the reading past it. Without this test a length larger than the
        // rest would read beyond the end.
        if (!number(size) || !number(length) ||
            bytes.size() - at < static_cast<std::size_t>(length) + 1)
            return std::nullopt;
        std::string name = bytes.substr(at, static_cast<std::size_t>(length));
        at += static_cast<std::size_t>(length);
        if (bytes[at++] != '\n')
            return std::nullopt;
        files.emplace_back(std::move(name), size);
    }
    return files;
}

} // namespace driver
