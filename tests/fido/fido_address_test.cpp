/*
 * Checks how FidoAddress keeps a text and four 16-bit numbers in step. A text given to it sets the
 * numbers and is kept as written, while a numeric setter or assign builds the text anew from the
 * numbers. Malformed text is read as far as it goes and is no error; a text that is too long is
 * refused and marks error.
 */
#include "fido/fido_address.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ParseCase {
    const char* text;
    int zone, net, node, point;
};

void expectNumbers(const FidoAddress& address, int zone, int net, int node, int point) {
    EXPECT_EQ(address.getZone(), zone);
    EXPECT_EQ(address.getNet(), net);
    EXPECT_EQ(address.getNode(), node);
    EXPECT_EQ(address.getPoint(), point);
}

TEST(FidoAddress, ParsesTextsAndKeepsThemAsGiven) {
    // Wrapped values can be checked by hand: 70000 - 65536 is 4464, and 32768 becomes -32768. The
    // twenty nines are one less than 10^20, a multiple of 65536, so the remainder is 65535, which
    // reads as -1.
    const ParseCase cases[] = {
        {"2:345/67.8", 2, 345, 67, 8},
        {"2:345/67", 2, 345, 67, 0},
        {"345/67.8", 0, 345, 67, 8},
        {"345/67", 0, 345, 67, 0},
        // What the text does not supply keeps the constructor's zeros.
        {"2:345", 2, 345, 0, 0},
        {"", 0, 0, 0, 0},
        {"fidonet", 0, 0, 0, 0},
        // White space before a number is skipped; before a separator it ends the reading.
        {" 2: 345/\t67. 8", 2, 345, 67, 8},
        {"2 :345/67.8", 2, 0, 0, 0},
        {"2:345 /67.8", 2, 345, 0, 0},
        {"-1:-2/+3.-4", -1, -2, 3, -4},
        // Numbers beyond 16 bits are taken modulo 2^16.
        {"65535/1", 0, -1, 1, 0},
        {"70000/1.32768", 0, 4464, 1, -32768},
        {"99999999999999999999/5", 0, -1, 5, 0},
        {"32767:32767/32767.3276", 32767, 32767, 32767, 3276},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        const FidoAddress address(c.text);
        // Even the texts that yield only zeros leave error clear, so a caller cannot use it to
        // tell whether an address was understood.
        EXPECT_EQ(address.error, fido::kNoError);
        EXPECT_STREQ(address.getText(), c.text);
        expectNumbers(address, c.zone, c.net, c.node, c.point);
    }
}

TEST(FidoAddress, RefusesTextsOfMoreThan22Characters) {
    const char* const tooLong = "32767:32767/32767.32767";
    ASSERT_EQ(std::string(tooLong).size(), 23u);

    // A refused text is not cut to fit: a new object stays empty, with all its numbers zero.
    const FidoAddress fresh(tooLong);
    EXPECT_EQ(fresh.error, fido::kAddressTooLong);
    EXPECT_STREQ(fresh.getText(), "");
    expectNumbers(fresh, 0, 0, 0, 0);

    // On an object already in use, the refusal leaves the old text and numbers standing; only
    // error tells that the call failed.
    FidoAddress address("2:345/67");
    address.setText(tooLong);
    EXPECT_EQ(address.error, fido::kAddressTooLong);
    EXPECT_STREQ(address.getText(), "2:345/67");
    expectNumbers(address, 2, 345, 67, 0);

    // An accepted text clears the error left by the refusal before it.
    address.setText("1:2/3.4");
    EXPECT_EQ(address.error, fido::kNoError);
    expectNumbers(address, 1, 2, 3, 4);
}

// Zone 0 is left out together with its colon, but the point is written even when it is 0.
TEST(FidoAddress, FormatsTextFromNumbers) {
    EXPECT_STREQ(FidoAddress().getText(), "0/0.0");
    EXPECT_STREQ(FidoAddress(2, 345, 67, 0).getText(), "2:345/67.0");
    EXPECT_STREQ(FidoAddress(0, 345, 67, 0).getText(), "345/67.0");
    EXPECT_STREQ(FidoAddress(-2, -345, 67, 1).getText(), "-2:-345/67.1");
    // The longest negative texts are cut to the 23 characters the text may have.
    EXPECT_STREQ(FidoAddress(-32768, -32768, -32768, -32768).getText(), "-32768:-32768/-32768.-3");
}

TEST(FidoAddress, NumericSettersReformatTheText) {
    FidoAddress address("2:345/67.8");
    address.setZone(0);
    EXPECT_STREQ(address.getText(), "345/67.8");
    address.setPoint(0);
    EXPECT_STREQ(address.getText(), "345/67.0");
    address.setNet(1);
    address.setNode(2);
    EXPECT_STREQ(address.getText(), "1/2.0");
}

// The argument is the object's own text, so setText must not destroy it before it has been read.
TEST(FidoAddress, ReadsItsOwnTextAgain) {
    FidoAddress address("2:345/67");
    address.setText(address.getText());
    EXPECT_STREQ(address.getText(), "2:345/67");
    expectNumbers(address, 2, 345, 67, 0);
}

// The source text has no point, yet the copy shows .0: the numbers are taken over and the text is
// built from them.
TEST(FidoAddress, AssignFormatsRatherThanCopiesTheText) {
    FidoAddress refused("3:4/5");
    refused.setText("this text is much too long for an address");
    FidoAddress copy;
    copy.assign(FidoAddress("2:345/67"));
    EXPECT_STREQ(copy.getText(), "2:345/67.0");
    // assign leaves error alone: only setText and the constructors change it.
    refused.assign(copy);
    EXPECT_EQ(refused.error, fido::kAddressTooLong);
    expectNumbers(refused, 2, 345, 67, 0);
}

} // namespace
