// The record mapper on arbitrary text: never crashes; a failed read leaves
// the record as it was; an accepted one writes and reads back equal.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/json/record.hpp"

namespace {

// Nested part of Record, which holds it once directly and once in a vector, so the mapper has to
// go down into a second JsonFields list along both paths.
struct Item {
    int ID = 0;
    std::vector<int> Counts;
    static constexpr auto JsonFields() {
        return std::tuple{engine::JsonField("ID", &Item::ID), engine::JsonField("Counts", &Item::Counts)};
    }
    bool operator==(const Item&) const = default;
};

// A field added here must also be listed in JsonFields: one left out would keep its default in
// both copies and compare equal without ever being tested.
struct Record {
    bool flag = false;
    int8_t small = 0;
    uint32_t count = 0;
    int64_t wide = 0;
    uint64_t huge = 0;
    float ratio = 0.0f;
    double precise = 0.0;
    std::string text;
    std::vector<Item> items;
    std::vector<std::vector<float>> grid;
    std::vector<bool> flags;
    Item single;
    static constexpr auto JsonFields() {
        return std::tuple{engine::JsonField("flag", &Record::flag),       engine::JsonField("small", &Record::small),
                          engine::JsonField("count", &Record::count),     engine::JsonField("wide", &Record::wide),
                          engine::JsonField("huge", &Record::huge),       engine::JsonField("ratio", &Record::ratio),
                          engine::JsonField("precise", &Record::precise), engine::JsonField("text", &Record::text),
                          engine::JsonField("items", &Record::items),     engine::JsonField("grid", &Record::grid),
                          engine::JsonField("flags", &Record::flags),     engine::JsonField("single", &Record::single)};
    }
    // Compares field by field, vectors by length and then by element. Floats compare by value, so
    // a NaN would make a record differ from its own copy.
    bool operator==(const Record&) const = default;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::log_config::SetEcho(false);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Record record;
    // Values other than the defaults are set before the read, so that a failed read which cleared
    // or reset a field shows up as a difference from the copy.
    record.text = "default";
    record.items = {Item{7, {1}}};
    const Record before = record;
    if (!engine::ReadJson(text, record, "fuzz")) {
        if (!(record == before)) std::abort();
        return 0;
    }
    const std::optional<std::string> written = engine::WriteJson(record);
    if (!written) std::abort();
    // Starts from plain defaults, without the preset text and items. If the input left text at
    // "default", the written JSON has to carry it, because here it begins empty.
    Record back;
    if (!engine::ReadJson(*written, back, "fuzz") || !(back == record)) std::abort();
    return 0;
}
