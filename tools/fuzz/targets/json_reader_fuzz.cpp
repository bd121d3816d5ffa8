// The JSON reader and the variant dictionary on arbitrary text: never
// crash; whatever is accepted writes back and reads back to the same text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/log.hpp"
#include "engine/json/json.hpp"
#include "engine/json/variant_dictionary.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::log_config::SetEcho(false);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::JsonLimits limits;
    // The same limits go to the second reads too, so both passes judge nesting by one rule.
    limits.maxDepth = 16;

    engine::JsonValue document;
    if (engine::ParseJson(text, document, "fuzz", limits)) {
        const std::optional<std::string> written = engine::WriteJson(document);
        if (!written) std::abort();
        engine::JsonValue again;
        if (!engine::ParseJson(*written, again, "fuzz", limits)) std::abort();
        // Compares the two written texts, not the input: the input may differ in spacing, but the
        // writer's own form has to come out unchanged the second time.
        if (engine::WriteJson(again) != written) std::abort();
    }

    // Runs whether or not the parser above accepted the text; the two halves share only the input
    // and the limits.
    engine::VariantDictionary dictionary;
    if (engine::ReadVariantDictionary(text, dictionary, "fuzz", limits)) {
        const std::optional<std::string> written = engine::WriteVariantDictionary(dictionary);
        if (!written) std::abort();
        engine::VariantDictionary again;
        if (!engine::ReadVariantDictionary(*written, again, "fuzz", limits)) std::abort();
        // Equal texts alone would not show an entry that the writer drops both times; the sizes
        // would.
        if (again.Size() != dictionary.Size()) std::abort();
        if (engine::WriteVariantDictionary(again) != written) std::abort();
    }
    return 0;
}
