// The toolkit out of memory at every allocation of an operation in turn: no exception leaves
// it, the failure is reported through `error` with the operation's code, and what it leaves on
// disk is either what was there before or the whole result.
#include "fido/error_codes.h"
#include "fido/fido_message.h"
#include "message_samples.h"
#include "support/failing_new.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

using fido_test::sampleMessage;

struct Operation {
    const char* name;
    // Sets up the files for one attempt; returns what the target holds when an operation that
    // writes succeeds ("" for one that reads).
    std::function<std::string(const TempDir&)> prepare;
    // The operation, on a message made before the allocations are counted (its packet offset
    // at the first packed message) and the path of its file.
    void (FidoMessage::*run)(const char* path);
    // The file the operation reads or writes.
    const char* target;
    std::set<std::int16_t> codesWhenOutOfMemory;
};

std::string storedBytes() {
    TempDir dir;
    FidoMessage message = sampleMessage();
    message.writeStored((dir / "1.MSG").c_str());
    return dir.read("1.MSG");
}

const std::string kPacketStart(58, 'H');

std::string packetWithOneMessage() {
    TempDir dir;
    dir.write("P.PKT", kPacketStart);
    FidoMessage message = sampleMessage();
    message.appendPacked((dir / "P.PKT").c_str());
    return dir.read("P.PKT");
}

const Operation kOperations[] = {
    {"writeStored",
     [](const TempDir&) { return storedBytes(); },
     &FidoMessage::writeStored,
     "1.MSG",
     {fido::kCannotOpen, fido::kCannotWrite}},
    {"appendPacked",
     [](const TempDir& dir) {
         dir.write("P.PKT", kPacketStart);
         return packetWithOneMessage();
     },
     &FidoMessage::appendPacked,
     "P.PKT",
     {fido::kCannotOpen, fido::kCannotWrite}},
    {"readStored",
     [](const TempDir& dir) {
         dir.write("1.MSG", storedBytes());
         return std::string();
     },
     &FidoMessage::readStored,
     "1.MSG",
     {fido::kCannotOpen, fido::kNoMemoryForText}},
    {"readPacked",
     [](const TempDir& dir) {
         dir.write("P.PKT", packetWithOneMessage());
         return std::string();
     },
     &FidoMessage::readPacked,
     "P.PKT",
     {fido::kCannotOpen, fido::kNoMemoryForText}},
};

TEST(ToolkitOutOfMemory, EveryAllocationOfAnOperationFailsCleanly) {
    for (const Operation& operation : kOperations) {
        long failAt = 1;
        for (;; ++failAt) {
            TempDir dir;
            const std::string whole = operation.prepare(dir);
            const std::string before = dir.read(operation.target);
            const std::string path = dir / operation.target;
            FidoMessage message = sampleMessage();
            message.setPacketOffset(static_cast<std::int32_t>(kPacketStart.size()));
            std::int16_t code = fido::kNoError;
            bool failed = false;
            try {
                const FailingNew failing(failAt);
                (message.*operation.run)(path.c_str());
                code = message.getError();
                failed = failing.failed();
            } catch (...) {
                ADD_FAILURE() << operation.name << ": an exception left allocation " << failAt;
                break;
            }
            if (!failed) {
                EXPECT_EQ(code, fido::kNoError) << operation.name;
                break;
            }
            if (code != fido::kNoError) {
                EXPECT_EQ(operation.codesWhenOutOfMemory.count(code), 1u)
                    << operation.name << " gave " << code << " at allocation " << failAt;
            }
            const std::string after = dir.read(operation.target);
            EXPECT_TRUE(after == before || (code == fido::kNoError && after == whole))
                << operation.name << " left a partial file at allocation " << failAt;
        }
        EXPECT_GT(failAt, 1) << operation.name << " allocates nothing";
    }
}

} // namespace
