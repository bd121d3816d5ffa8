// Table texts come from content and from the saved item list: the row
// mapper must never crash on them, split every line so that the cells join
// back to the line, and never let a line break or carriage return into a
// cell.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/log.hpp"
#include "engine/text/strings.hpp"
#include "game/data/csv2class.hpp"
#include "tools/fuzz/targets/fuzz_check.hpp"

namespace {

using fuzz::Check;

struct FuzzRow : game::CSV2ClassBase<FuzzRow> {
    int32_t A = 0;
    int64_t B = 0;
    float C = 0;
    double D = 0;
    std::optional<std::string> E;
    std::optional<std::string> F;

    static std::span<const game::CsvField<FuzzRow>> Fields() {
        static const game::CsvField<FuzzRow> fields[] = {
            {"A", &FuzzRow::A}, {"B", &FuzzRow::B}, {"C", &FuzzRow::C},
            {"D", &FuzzRow::D}, {"E", &FuzzRow::E}, {"F", &FuzzRow::F},
        };
        return fields;
    }
};

void CheckText(const std::optional<std::string>& text) {
    if (text) Check(text->find_first_of("\r\n") == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log_config::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // The splitter on the raw text as one line.
    const auto cells = game::SplitCsvLine(text);
    Check(!cells.empty());
    Check(engine::Join(",", cells) == text);
    size_t quotes = 0;
    for (char c : text) quotes += (c == '"');
    // Each separator has an even number of quotes after it.
    size_t after = quotes;
    for (size_t i = 0; i + 1 < cells.size(); ++i) {
        for (char c : cells[i]) after -= (c == '"');
        Check(after % 2 == 0);
    }

    for (game::CsvBadRow policy : {game::CsvBadRow::Skip, game::CsvBadRow::KeepWithDefaults}) {
        game::CSV2Class<FuzzRow> reader("Fuzz/0", policy);
        reader.Load(text);
        Check(reader.All().has_value());
        size_t lines = 1;
        for (char c : text) lines += (c == '\n');
        Check(reader.All()->size() < lines);
        for (const FuzzRow& row : *reader.All()) {
            CheckText(row.E);
            CheckText(row.F);
        }
    }
    return 0;
}
