#pragma once
// Runs the whole table load list over a content folder of a test's own:
// Write() puts the given tables (resource path -> CSV text), a sound
// tuning table, and their manifest in a temporary folder and points the resources at it; Run()
// makes a LoadData, steps the world until the list completes and removes
// it again. `restart` makes the next Run() a soft-restart reload.
#include <functional>
#include <map>
#include <string>

#include "engine/resource/resources.hpp"
#include "tests/game/data/run_table_load.hpp"
#include "tests/game/data/tuning_table.hpp"
#include "tests/support/temp_dir.hpp"

namespace game_test {

class TableLoadHarness {
public:
    explicit TableLoadHarness(const char* name) : m_content(name) {}

    // A sound tuning table is added unless the test gives its own.
    void Write(std::map<std::string, std::string> tables) {
        tables.emplace(kTuningTablePath, kTuningTableText);
        std::string manifest = "{\"resources\": {";
        bool first = true;
        for (const auto& [path, text] : tables) {
            m_content.Write(path + ".csv", text);
            manifest += std::string(first ? "" : ",") + "\"" + path + "\": {\"kind\": \"text\", \"file\": \"" + path +
                        ".csv\"}";
            first = false;
        }
        m_content.Write("manifest.json", manifest + "}}");
        engine::Resources::SetContentRoot(m_content.Path());
    }

    // True when the list completed within a few frames.
    bool Run(const std::function<void()>& step) {
        return RunTableLoad(step, [this] { return restart; });
    }

    bool restart = false;

private:
    testing_support::TempDir m_content;
};

}  // namespace game_test
