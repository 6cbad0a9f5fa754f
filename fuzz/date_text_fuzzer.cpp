// Reads arbitrary texts as date stamps. The text of every date has its 19 characters, and
// within the years whose two-digit form is unambiguous (1980 to 2079) it reads back as the
// same time.
#include "fido/fido_date.h"
#include "fuzz_check.h"

#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // No daylight saving, so that every local time exists exactly once.
    setenv("TZ", "UTC", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const FidoDate date(text.c_str());
    FUZZ_CHECK(date.error == fido::kNoError || date.error == fido::kUnknownMonth);
    FUZZ_CHECK(std::strlen(date.getText()) == 19);
    if (date.getYear() >= 80 && date.getYear() <= 179) {
        const FidoDate reread(date.getText());
        FUZZ_CHECK(reread.error == fido::kNoError);
        FUZZ_CHECK(reread.getTime() == date.getTime());
    }
    return 0;
}
