// Stored netmail in-process on a real message directory: the message template made from the
// settings, one stored message per destination numbered on from the highest in use, and the
// number limit; each stored message read back as a mailer would.
#include "driver/settings/numbering.h"
#include "driver/stored/stored_delivery.h"
#include "fido/attributes.h"
#include "fido/fido_message.h"
#include "fido/version.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using driver::Destination;

// Holds its own strings, so a result outlives the FidoMessage that readBack takes it from.
struct StoredMessage {
    std::string fromName;
    std::string toName;
    std::string subject;
    std::string destination;
    std::uint16_t attribute;
    std::string text;
};

// A failed read is reported with the path but doesn't stop the test, so the field checks after it
// still run. A message without text comes back as an empty string, since a std::string can't be
// built from a null pointer.
StoredMessage readBack(const std::string& path) {
    FidoMessage message;
    message.readStored(path.c_str());
    EXPECT_EQ(message.getError(), fido::kNoError) << path;
    return {message.getFromName(),  message.getToName(),
            message.getSubject(),   message.getDestination().getText(),
            message.getAttribute(), message.getText() ? message.getText() : ""};
}

TEST(StoredDelivery, WritesOneNumberedMessagePerDestination) {
    // The bits expected in every message, whatever the case; the case's own priority is added to
    // them in the attribute check.
    constexpr std::uint16_t kShared =
        fido::attribute::kPrivate | fido::attribute::kFileAttached | fido::attribute::kLocal;
    struct Case {
        const char* what;
        std::vector<Destination> destinations;
        std::string fromUserName;
        std::uint16_t priority;
        // The highest number taken as in use, so the first message gets the next one: 17 gives
        // 18.msg.
        int lastNumber;
        std::vector<std::string> written;   // in destination order
        std::vector<std::string> addresses; // as the stored messages give them back
        bool limitReached;
    } const cases[] = {
        {"one destination, an empty directory",
         {{"2:250/1", "Sysop"}},
         "Robot",
         0,
         0,
         {"1.msg"},
         {"2:250/1.0"},
         false},
        {"numbered on from the highest in use, in list order",
         {{"2:250/1", "First"}, {"1:105/42.7", "Second"}},
         "Robot",
         fido::attribute::kCrash,
         17,
         {"18.msg", "19.msg"},
         {"2:250/1.0", "1:105/42.7"},
         false},
        {"no sender name gives the program's",
         {{"2:250/1", "Sysop"}},
         "",
         fido::attribute::kHoldForPickup,
         0,
         {"1.msg"},
         {"2:250/1.0"},
         false},
        {"the last number is the last message",
         {{"2:250/1", "First"}, {"2:250/2", "Second"}},
         "Robot",
         0,
         32766,
         {"32767.msg"},
         {"2:250/1.0"},
         true},
        {"no number left: nothing written",
         {{"2:250/1", "Sysop"}},
         "Robot",
         0,
         32767,
         {},
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case, because the last check lists everything in it and
        // messages of an earlier case would count.
        TempDir dir;
        dir.makeDir("NETMAIL");
        driver::RunSettings settings;
        settings.messageDirectory = dir / "NETMAIL/";
        settings.scanDirectory = "C:\\IN\\";
        settings.fromAddress = "2:250/10";
        settings.fromUserName = c.fromUserName;
        settings.priority = c.priority;
        settings.destinations = c.destinations;
        FidoMessage message = driver::messageTemplate(settings);
        driver::CollectedWarnings warnings;
        // The last number is handed in, so no older message files have to be planted, even for 17
        // or 32767.
        driver::StoredFiles files(settings.messageDirectory, c.lastNumber, nullptr);
        driver::StoredDelivery writer(message, settings, files);
        driver::FileBatch batch(settings.scanDirectory, "Dear sysop", true);
        // ASSERT rather than EXPECT: without both names in the batch the subject check further
        // down would mean nothing.
        ASSERT_FALSE(batch.start().isFatal());
        ASSERT_FALSE(batch.add("A.ZIP", 5).isFatal());
        ASSERT_FALSE(batch.add("B.TXT", 7).isFatal());

        const driver::Status status = writer.take(batch);
        // Reaching the limit is fatal even when some messages went out: from 32766 the first
        // destination gets 32767.msg, and the second, which would need 32768, ends the delivery.
        EXPECT_EQ(status.isFatal(), c.limitReached);
        if (c.limitReached) {
            EXPECT_EQ(status.line(), driver::messageNumberLimitReached().line());
        }
        // Runs over the files expected, not the destinations, so at the limit only the
        // destinations served are compared. Entry i of written, addresses and destinations belongs
        // to the same message.
        for (std::size_t i = 0; i < c.written.size(); ++i) {
            SCOPED_TRACE(c.written[i]);
            const StoredMessage stored = readBack(dir / ("NETMAIL/" + c.written[i]));
            EXPECT_EQ(stored.fromName,
                      c.fromUserName.empty() ? std::string(fido::kProgramName) : c.fromUserName);
            EXPECT_EQ(stored.toName, c.destinations[i].userName);
            EXPECT_EQ(stored.destination, c.addresses[i]);
            // Each path is followed by a blank, the last one too.
            EXPECT_EQ(stored.subject, "C:\\IN\\A.ZIP C:\\IN\\B.TXT ");
            EXPECT_EQ(stored.attribute, kShared | c.priority);
            // The kludge lines come first; the batch's text ends the body.
            const std::string& text = stored.text;
            // Has to stop the test here: with a shorter text the unsigned subtraction below would
            // wrap and substr would throw.
            ASSERT_GE(text.size(), batch.text().size());
            EXPECT_EQ(text.substr(text.size() - batch.text().size()), batch.text());
            EXPECT_NE(text.find("\1PID " + std::string(fido::kProgramName) + "\r\n"),
                      std::string::npos);
        }
        // Nothing else: no message for a destination past the limit, no temporary left.
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "NETMAIL"))
            left.push_back(entry.path().filename().string());
        // Directory iteration has no set order, so both lists are sorted before they are compared.
        std::sort(left.begin(), left.end());
        std::vector<std::string> expected = c.written;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(left, expected);
    }
}

} // namespace
