// The snapshot answers every lookup as a per-lookup Symbvar answers it on the same file: the
// same text or null, the same error and the same cut flag, for every key and occurrence asked.
#include "config/error_codes.h"
#include "config/keyed_snapshot.h"
#include "config/symbvar.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// What one lookup gave, copied at once: Symbvar's text is overwritten by its next lookup.
struct Answer {
    std::optional<std::string> text;
    std::int16_t error;
    bool cut;

    bool operator==(const Answer& other) const {
        return text == other.text && error == other.error && cut == other.cut;
    }
};

std::ostream& operator<<(std::ostream& out, const Answer& answer) {
    out << (answer.text ? "\"" + *answer.text + "\"" : std::string("null")) << " error "
        << answer.error << (answer.cut ? " cut" : "");
    return out;
}

template <typename Reader> Answer ask(Reader& reader, const char* key, std::int16_t occurrence) {
    const char* text = reader.get(key, occurrence);
    Answer answer{std::nullopt, reader.error, reader.valueIsCut()};
    if (text != nullptr)
        answer.text = text;
    return answer;
}

struct SnapshotCase {
    const char* name;
    std::optional<std::string> file; // none: no file at all
    std::vector<std::string> keys;
    // One answer the case is written for, so that the comparison cannot pass on a file that
    // shows nothing.
    std::string sampleKey;
    std::int16_t sampleOccurrence;
    Answer sample;
};

Answer value(std::string text, bool cut = false) {
    return {std::move(text), 0, cut};
}

const Answer kNotFound{std::string("<Symbvar not found>"), config::kNotFound, false};

const std::string kPiece(255, 'p'); // what a lookup reads of a line at once

std::vector<SnapshotCase> cases() {
    return {
        {"RepeatedKeys",
         "TO_ADDRESS=2:250/1\nTO_USER_NAME=One\nFROM=1:1/1\nto_address = 2:250/2\n"
         "; TO_ADDRESS=9:9/9\nTO_ADDRESS 2:250/8\nTO_USER_NAME=Three\nTO_ADDRESS=2:250/3\n",
         {"TO_ADDRESS", "TO_USER_NAME", "FROM"},
         "TO_ADDRESS",
         3,
         value("2:250/3")},
        {"CaseOfAsciiLettersOnly",
         "Log_File=a\nLOG_FILE=b\nlog_file=c\nK\xE4Y=lower\nK\xC4Y=upper\n",
         {"LOG_FILE", "log_file", "lOg_FiLe", "K\xC4Y", "k\xE4y", "LOG_FIL", "LOG_FILEX"},
         "k\xE4y",
         1,
         value("lower")},
        {"CommentCharacters",
         ";A=1\n:A=2\n*A=3\n+A=4\n?A=5\n ;A=6\n\t:A=7\nA=8\n;B=9\n",
         {"A", ";A", ":A", "*A", "+A", "?A", "B"},
         ";A",
         1,
         value("6")},
        {"LinesWithoutEquals",
         "A 1\nA = 1\n\n   \nA\n= v\nB word = x\nC==a=b\nD \t== =d\n",
         {"A", "", "B", "C", "D", "word", "A 1"},
         "",
         1,
         value("v")},
        {"LongLinesInPieces",
         "LONG=" + std::string(250, 'x') + "REST=" + std::string(39, 'y') + "\n" +
             "EXACT=" + std::string(249, 'e') + "\n" + "BOUNDARY=" + std::string(246, 'b') +
             "\r\n" + "THREE=" + std::string(600, 't') + "X=z\n" + "LAST=" + std::string(300, 'l'),
         {"LONG", "REST", "EXACT", "BOUNDARY", "THREE", "X", "LAST"},
         "LONG",
         1,
         value(std::string(250, 'x'), true)},
        {"CrLfAndLoneCr",
         "A=1\r\nB=x\ry=2\r\nC=3\r\r\nD=4\x1A"
         "E=5\n\rF=6\r\nG=7\r",
         {"A", "B", "C", "D", "E", "F", "\rF", "G"},
         "B",
         1,
         value("x\ry=2")},
        {"NulBytes", "A=be\0fore\nK\0Y=v\nB=\0\n"s, {"A", "K", "B"}, "B", 1, value("")},
        {"EmptyValues",
         "KEY=\nKEY=   \nKEY\t=\nOTHER=1\nLAST=",
         {"KEY", "OTHER", "LAST"},
         "KEY",
         2,
         value("")},
        {"EmptyFile", "", {"KEY", ""}, "KEY", 1, kNotFound},
        {"MissingFile",
         std::nullopt,
         {"KEY", ""},
         "KEY",
         1,
         {std::nullopt, config::kCannotOpen, false}},
    };
}

// Occurrences around every count a case holds, and the ends of the range.
const std::int16_t kOccurrences[] = {-32768, -1, 0, 1, 2, 3, 4, 5, 32767};

TEST(KeyedSnapshot, AnswersEveryLookupAsAPerLookupSymbvarDoes) {
    for (const SnapshotCase& c : cases()) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        const std::string path = dir / "TEST.CNF";
        if (c.file)
            dir.write("TEST.CNF", *c.file);
        Symbvar perLookup(path.c_str(), Boolean(0));
        config::KeyedSnapshot snapshot(path.c_str());
        EXPECT_EQ(snapshot.error, perLookup.error);
        // No key given yet: nothing to repeat.
        EXPECT_EQ(ask(snapshot, nullptr, 1), ask(perLookup, nullptr, 1));

        EXPECT_EQ(ask(snapshot, c.sampleKey.c_str(), c.sampleOccurrence), c.sample);
        for (const std::string& key : c.keys) {
            for (const std::int16_t occurrence : kOccurrences) {
                SCOPED_TRACE("key \"" + key + "\" occurrence " + std::to_string(occurrence));
                EXPECT_EQ(ask(snapshot, key.c_str(), occurrence),
                          ask(perLookup, key.c_str(), occurrence));
                // A null key repeats the last one.
                EXPECT_EQ(ask(snapshot, nullptr, occurrence), ask(perLookup, nullptr, occurrence));
            }
        }
    }
}

// The file is read when the snapshot is made: what happens to it later changes no answer.
TEST(KeyedSnapshot, ReadsTheFileOnceWhenMade) {
    const TempDir dir;
    const std::string path = dir / "TEST.CNF";
    dir.write("TEST.CNF", "TO_ADDRESS=2:250/1\r\nTO_ADDRESS=2:250/2\r\n");
    config::KeyedSnapshot snapshot(path.c_str());
    dir.write("TEST.CNF", "TO_ADDRESS=9:9/9\r\n");

    EXPECT_EQ(ask(snapshot, "TO_ADDRESS", 2), value("2:250/2"));
    std::remove(path.c_str());
    EXPECT_EQ(ask(snapshot, "TO_ADDRESS", 1), value("2:250/1"));

    config::KeyedSnapshot ofMissing(path.c_str());
    dir.write("TEST.CNF", "TO_ADDRESS=2:250/1\r\n");
    EXPECT_EQ(ask(ofMissing, "TO_ADDRESS", 1), (Answer{std::nullopt, config::kCannotOpen, false}));
}

} // namespace
