// The message's error is sticky: after a failure, every operation that then succeeds keeps the
// code, so that a caller who reads it after several operations still learns of the failure;
// getError returns it and then 0. Every operation of the message, on real files.
#include "fido/error_codes.h"
#include "fido/fido_message.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct Operation {
    const char* name;
    std::function<void(FidoMessage&, const TempDir&)> succeed;
};

TEST(StickyError, EverySuccessfulOperationKeepsTheCodeOfAnEarlierFailure) {
    const Operation operations[] = {
        {"writeStored",
         [](FidoMessage& m, const TempDir& d) { m.writeStored((d / "2.msg").c_str()); }},
        {"readStored",
         [](FidoMessage& m, const TempDir& d) { m.readStored((d / "1.msg").c_str()); }},
        {"appendPacked",
         [](FidoMessage& m, const TempDir& d) { m.appendPacked((d / "out.pkt").c_str()); }},
        {"readPacked",
         [](FidoMessage& m, const TempDir& d) {
             m.setPacketOffset(0);
             m.readPacked((d / "in.pkt").c_str());
         }},
        {"setText", [](FidoMessage& m, const TempDir&) { m.setText("more"); }},
        {"setSubject", [](FidoMessage& m, const TempDir&) { m.setSubject("more"); }},
        {"setFromName and setToName",
         [](FidoMessage& m, const TempDir&) {
             m.setFromName("A");
             m.setToName("B");
         }},
        {"the kludge lines",
         [](FidoMessage& m, const TempDir&) {
             m.makeIntl();
             m.makeFmpt();
             m.makeTopt();
             m.makePid("X");
         }},
        {"assignment", [](FidoMessage& m, const TempDir&) { m = FidoMessage(); }},
        {"setFileName", [](FidoMessage& m, const TempDir& d) { m.setFileName((d / "x").c_str()); }},
    };
    for (const Operation& operation : operations) {
        SCOPED_TRACE(operation.name);
        TempDir dir;
        FidoMessage sample;
        sample.setSubject("sample");
        sample.setText("Text.\r");
        sample.writeStored((dir / "1.msg").c_str());
        dir.write("in.pkt", std::string(58, '\0')); // a packet header's room
        sample.appendPacked((dir / "in.pkt").c_str());
        ASSERT_EQ(sample.getError(), fido::kNoError);

        FidoMessage message;
        message.setText("body");
        message.writeStored((dir / "missing/1.msg").c_str());
        ASSERT_EQ(message.error, fido::kCannotOpen);
        operation.succeed(message, dir);
        EXPECT_EQ(message.error, fido::kCannotOpen);
        EXPECT_EQ(message.getError(), fido::kCannotOpen);
        EXPECT_EQ(message.getError(), fido::kNoError);
    }
}

} // namespace
