// Date texts and 64-bit date values from saves, cloud data and HTTP
// headers: parsing never crashes, accepted texts write back and read back,
// and any 64-bit value either fails or gives a date that round-trips.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/log.hpp"
#include "engine/datetime/datetime.hpp"
#include "engine/datetime/timezone.hpp"
#include "tools/fuzz/targets/fuzz_check.hpp"

namespace {

using fuzz::Check;

int64_t WholeSeconds(int64_t ticks) { return ticks - ticks % engine::kTicksPerSecond; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log_config::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using engine::DateTime;
    using engine::DateTimeKind;
    std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto d = engine::ParseDateTime(text)) {
        Check(d->Ticks() >= 0 && d->Ticks() <= DateTime::kMaxTicks);
        Check(d->Kind() != DateTimeKind::Local);
        auto general = engine::ParseDateTime(d->ToString());
        Check(general && general->Ticks() == WholeSeconds(d->Ticks()));
        auto sortable = engine::ParseSortable(d->ToSortableString());
        Check(sortable && sortable->Ticks() == WholeSeconds(d->Ticks()) && sortable->Kind() == d->Kind());
        auto binary = DateTime::TryFromBinary(d->ToBinary(engine::TimeZone::Utc()), engine::TimeZone::Utc());
        Check(binary && binary->Ticks() == d->Ticks() && binary->Kind() == d->Kind());
    }
    if (auto d = engine::ParseSortable(text)) {
        Check(d->ToSortableString() == text);
    }

    if (size >= 8) {
        int64_t raw;
        std::memcpy(&raw, data, sizeof raw);
        engine::FixedTimeZone zone(engine::TimeSpan(9, 0, 0));
        if (auto d = DateTime::TryFromBinary(raw, zone)) {
            Check(d->Ticks() >= 0 && d->Ticks() <= DateTime::kMaxTicks);
            if (d->Kind() != DateTimeKind::Local) Check(d->ToBinary(zone) == raw);
            auto again = DateTime::TryFromBinary(d->ToBinary(zone), zone);
            Check(again && again->Ticks() == d->Ticks() && again->Kind() == d->Kind());
        }
    }

    if (size <= 64) {
        // The input as a date format (utc, so no zone is consulted).
        DateTime sample = DateTime(2024, 3, 4, 17, 5, 9, 120, DateTimeKind::Utc);
        (void)engine::FormatValue(sample, text);
    }
    return 0;
}
