/*
 * Turns a directory tree and the text a program printed into values that a test can compare. Two
 * snapshots of a tree are equal when nothing below the directory changed between them, run lock
 * files aside. Output is cut into lines, which are then searched for exact matches. JSON is not
 * read into data: a small recursive parser walks the text with one shared position and only says
 * whether it is a single object, so tests look for fields in the raw text.
 */
#include "check_reading.h"

#include "support/test_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

std::map<std::string, std::string> treeState(const TempDir& dir) {
    std::map<std::string, std::string> state;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
        const std::string relative = fs::relative(entry.path(), dir.path()).string();
        // Run lock files are left out, so one that comes, goes or is touched does not count as a
        // change.
        if (isRunLockFile(entry.path().filename().string()))
            continue;
        const auto stamp = entry.last_write_time().time_since_epoch();
        std::string facts = std::to_string(std::chrono::nanoseconds(stamp).count());
        if (entry.is_regular_file())
            facts += " file " + dir.read(relative);
        else if (entry.is_directory())
            facts += " dir";
        state[relative] = facts;
    }
    return state;
}

std::vector<std::string> outputLines(const std::string& output) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Text after the last line feed is dropped: "a\nb" gives only "a". Empty output gives no
    // lines, so a caller must check the size before it uses back().
    for (std::size_t end = 0; (end = output.find('\n', start)) != std::string::npos;
         start = end + 1)
        lines.push_back(output.substr(start, end - start));
    return lines;
}

void expectLines(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
    // Order, repeats and extra lines are not looked at, and a missing line does not stop the test.
    for (const std::string& line : wanted)
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end())
            << "no line \"" << line << "\"";
}

namespace {

// Just enough of JSON to tell whether a text is one well-formed value.
class JsonChecker {
  public:
    explicit JsonChecker(const std::string& text) : text_(text) {}
    bool isOneObject() {
        skipBlanks();
        // The brace is only looked at here and consumed by value(). Without this test a bare array
        // or number would pass.
        if (at_ >= text_.size() || text_[at_] != '{' || !value())
            return false;
        skipBlanks();
        return at_ == text_.size();
    }

  private:
    void skipBlanks() {
        while (at_ < text_.size() && std::strchr(" \t\r\n", text_[at_]) != nullptr)
            ++at_;
    }
    bool literal(const char* word) {
        const std::size_t length = std::strlen(word);
        // The position moves only on a match, so value() can try one word after another from the
        // same place.
        if (text_.compare(at_, length, word) != 0)
            return false;
        at_ += length;
        return true;
    }
    bool string() {
        if (!literal("\""))
            return false;
        while (at_ < text_.size() && text_[at_] != '"') {
            const unsigned char c = static_cast<unsigned char>(text_[at_]);
            if (c < 0x20 || c >= 0x80)
                return false; // the report escapes every such byte
            at_ += c == '\\' ? (text_[at_ + 1] == 'u' ? 6 : 2) : 1;
        }
        return literal("\"");
    }
    bool number() {
        const std::size_t start = at_;
        while (at_ < text_.size() &&
               (std::isdigit(static_cast<unsigned char>(text_[at_])) || text_[at_] == '-'))
            ++at_;
        return at_ > start;
    }
    template <typename Item> bool sequence(char open, char close, Item item) {
        if (!literal(std::string(1, open).c_str()))
            return false;
        skipBlanks();
        if (literal(std::string(1, close).c_str()))
            return true;
        do {
            skipBlanks();
            // A comma must be followed by another item, so [1,] fails here, while [] has already
            // returned above.
            if (!item())
                return false;
            skipBlanks();
        } while (literal(","));
        return literal(std::string(1, close).c_str());
    }
    bool value() {
        skipBlanks();
        if (at_ >= text_.size())
            return false;
        switch (text_[at_]) {
        case '{':
            return sequence('{', '}', [this] {
                if (!string())
                    return false;
                skipBlanks();
                return literal(":") && value();
            });
        case '[':
            return sequence('[', ']', [this] { return value(); });
        case '"':
            return string();
        default:
            return literal("true") || literal("false") || literal("null") || number();
        }
    }

    const std::string& text_;
    std::size_t at_ = 0;
};

} // namespace

bool isOneJsonObject(const std::string& text) {
    return JsonChecker(text).isOneObject();
}
