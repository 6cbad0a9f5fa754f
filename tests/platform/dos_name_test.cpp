#include "platform/dos_name.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* name;
    bool valid;
};

TEST(DosName, EightThreeRule) {
    const NameCase cases[] = {
        {"A", true},           {"12345678.123", true}, {"readme.txt", true},
        {"NOEXT", true},       {"$~!#%&'@.^_-", true}, {"(A){B}`.~", true},
        {"CAF\xC9.TXT", true}, // code page letters are allowed
        {"", false},           {".", false},           {"..", false},
        {".profile", false},   {"123456789", false},   {"A.1234", false},
        {"A.", false},         {"A.B.C", false},       {"MY FILE.TXT", false},
        {"A+B.TXT", false},    {"A[1].TXT", false},    {"A;B", false},
        {"A=B", false},        {"A\tB", false},        {"A\x7F", false},
        {"Q?.TXT", false},     {"*.TXT", false},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(platform::isDosName(c.name), c.valid) << c.name;
}

struct MatchCase {
    const char* pattern;
    const char* name;
    bool matches;
};

TEST(DosName, WildcardMatch) {
    const MatchCase cases[] = {
        {"*.*", "A.ZIP", true},
        {"*.*", "NOEXT", true},
        {"*.ZIP", "b.zip", true},
        {"*.zip", "B.ZIP", true},
        {"*.ZIP", "B.ZI", false},
        {"*.ZIP", "B.ZIPX", false},
        {"*.ZIP", "ZIP", false},
        // '*' without a dot leaves the extension field blank: names without an extension.
        {"*", "NOEXT", true},
        {"*", "A.ZIP", false},
        {"*.", "NOEXT", true},
        {"*.", "A.ZIP", false},
        // '?' matches one character or the end of its field.
        {"A?.TXT", "AB.TXT", true},
        {"A?.TXT", "A.TXT", true},
        {"A?.TXT", "ABC.TXT", false},
        {"????????.???", "12345678.123", true},
        {"FILE.T??", "FILE.T", true},
        {"FILE.?", "FILE.TX", false},
        // '*' fills the rest of its field only; what follows it in the field is ignored.
        {"A*B.TXT", "AXXX.TXT", true},
        {"A*.T*", "ALPHA.TAR", true},
        {"A*.T*", "BETA.TAR", false},
        {"*A.TXT", "ZZZ.TXT", true},
        // Fields are 8 and 3 characters wide: a longer pattern is cut to them.
        {"ABCDEFGHIJ.TXT", "ABCDEFGH.TXT", true},
        {"NAME.TXTX", "NAME.TXT", true},
        {"18.MSG", "18.msg", true},
        {"18.MSG", "180.MSG", false},
        {"", "A", false},
        {"*.*", ".hidden", false},
        {"*.*", "toolongname.txt", false},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(platform::matchesDosPattern(c.pattern, c.name), c.matches)
            << c.pattern << " vs " << c.name;
}

} // namespace
