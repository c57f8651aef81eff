// The layout loader: a style sheet and a symbol file (split at the first NUL byte, or the
// whole input as symbols over the real style sheet's shape when there is none), checked,
// then every symbol built into display objects.
#include "FuzzTarget.h"
#include "platform/layout/LayoutLibrary.h"

#include <string>

using namespace tribolan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    const size_t split = text.find('\0');
    LayoutLibrary library;
    if (split == std::string_view::npos) {
        library.loadStyleSheetText(R"({"colors": {"ink": "#22262B", "teal": "#1F6F78"},
            "textStyles": {"body": {"font": "DejaVu Sans", "size": 22, "color": "ink"}}})");
        library.loadSymbolsText(std::string(text), "fuzz.json");
    } else {
        library.loadStyleSheetText(std::string(text.substr(0, split)));
        library.loadSymbolsText(std::string(text.substr(split + 1)), "fuzz.json");
    }
    library.validate();
    for (const std::string& name : library.classNames())
        library.create(name);
    return 0;
}
