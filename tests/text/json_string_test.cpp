// The one JSON string writer: JSON's two-character escapes where it has them, \u00XX for every
// other control byte, DEL and each byte from 0x80 up (read as Latin-1), the rest as it is.
#include "text/json_string.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonString, EscapesEveryByteAScriptCouldNotReadBack) {
    const struct {
        std::string bytes;
        std::string json;
    } cases[] = {
        {"", "\"\""},
        {"plain text 0-9 ~", "\"plain text 0-9 ~\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\n\r\t", "\"\\n\\r\\t\""},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
        {std::string(1, '\0'), "\"\\u0000\""},
        {"\x80\xc3\x89\xff", "\"\\u0080\\u00c3\\u0089\\u00ff\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::jsonString(c.bytes), c.json) << c.json;
}

} // namespace
