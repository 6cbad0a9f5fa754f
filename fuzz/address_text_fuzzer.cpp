// Parses arbitrary texts as addresses. An accepted text is kept as given; a refused one
// changes nothing; the text formatted from any numbers reads back as the same numbers.
#include "fido/fido_address.h"
#include "fuzz_check.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t length = std::strlen(text.c_str());

    FidoAddress address(1, 2, 3, 4);
    address.setText(text.c_str());
    if (length > 22) {
        FUZZ_CHECK(address.error == fido::kAddressTooLong);
        FUZZ_CHECK(std::strcmp(address.getText(), "1:2/3.4") == 0);
        return 0;
    }
    FUZZ_CHECK(address.error == fido::kNoError);
    FUZZ_CHECK(std::strcmp(address.getText(), text.c_str()) == 0);

    FidoAddress formatted;
    formatted.assign(address);
    const std::size_t formattedLength = std::strlen(formatted.getText());
    FUZZ_CHECK(formattedLength <= 23);
    if (formattedLength <= 22) {
        const FidoAddress reread(formatted.getText());
        FUZZ_CHECK(reread.getZone() == address.getZone() && reread.getNet() == address.getNet() &&
                   reread.getNode() == address.getNode() &&
                   reread.getPoint() == address.getPoint());
    }
    return 0;
}
