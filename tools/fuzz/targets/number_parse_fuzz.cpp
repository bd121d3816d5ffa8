// Number texts from outside (tables, saves, cloud data): the parsers must
// never crash, and whatever they accept must write back and read back to
// the same value. The input is also tried as a number format and as a
// composite format, since both come from content files.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/log.hpp"
#include "engine/text/format.hpp"
#include "engine/text/number.hpp"
#include "tools/fuzz/targets/fuzz_check.hpp"

using fuzz::Check;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log_config::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto v = engine::ParseInt32(text)) {
        Check(engine::ParseInt32(engine::FormatNumber(*v)) == *v);
        Check(engine::ParseInt64(text) == static_cast<int64_t>(*v));
    }
    if (auto v = engine::ParseInt64(text)) {
        Check(engine::ParseInt64(engine::FormatNumber(*v)) == *v);
    }
    if (auto f = engine::ParseFloat(text)) {
        Check(engine::ParseDouble(text).has_value());
        auto back = engine::ParseFloat(engine::FormatFloat(*f));
        Check(back.has_value());
        if (!std::isnan(*f)) Check(std::bit_cast<uint32_t>(*back) == std::bit_cast<uint32_t>(*f));
        Check(engine::ParseFloat(engine::FormatNumber(*f)).has_value());
    }
    if (auto d = engine::ParseDouble(text)) {
        auto back = engine::ParseDouble(engine::FormatDouble(*d));
        Check(back.has_value());
        if (!std::isnan(*d)) Check(std::bit_cast<uint64_t>(*back) == std::bit_cast<uint64_t>(*d));
    }

    // Formats are short in practice; long ones only slow the run down.
    if (size <= 64) {
        std::string out;
        engine::AppendNumber(out, int64_t{-1234567}, text);
        engine::AppendNumber(out, uint64_t{18446744073709551615u}, text);
        engine::AppendNumber(out, 1.005f, text);
        engine::AppendNumber(out, -999.5, text);
        engine::AppendNumber(out, 1e-30, text);
    }
    std::string composite = engine::Format(text, 1234567, -2.5f, 0.1, "text", true);
    (void)composite;
    return 0;
}
