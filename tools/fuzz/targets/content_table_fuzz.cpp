// One table text of the content, the others as shipped (their texts cut to
// "x", so that a run reads little besides the input). The input's first
// line names the table ("GameData/537517058"; anything else picks one by
// its bytes), the rest is its text. The table's loader in the load list
// takes it and clears it without crashing, and the content rules check it
// with the rest: every breach goes to the sink once, names a table the
// rules read and a place in it that exists, and is one printable line, so
// the check's output keeps one line per breach.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/resource/resources.hpp"
#include "engine/text/number.hpp"
#include "game/data/content_rules.hpp"
#include "game/data/load_data.hpp"
#include "tools/fuzz/targets/fuzz_check.hpp"

namespace {

using fuzz::Check;

// A text table with every text "x", its keys kept: the checks of the
// other tables stay as they are and each input reads far less text.
std::string Slim(const std::string& text) {
    const size_t end = text.find('\n');
    if (end == std::string::npos || text.substr(0, end).find(",Korean,English,") == std::string::npos) return text;
    const std::string header = text.substr(0, end);
    const size_t languages = static_cast<size_t>(std::count(header.begin(), header.end(), ','));
    std::string out = header + "\n";
    for (size_t at = end + 1; at < text.size();) {
        size_t next = text.find('\n', at);
        if (next == std::string::npos) next = text.size();
        const std::string line = text.substr(at, next - at);
        if (line.find(',') != std::string::npos) {
            out += line.substr(0, line.find(','));
            for (size_t i = 0; i < languages; ++i) out += ",x";
            out += "\n";
        }
        at = next + 1;
    }
    return out;
}

struct Session {
    std::unique_ptr<engine::World> world;
    game::TableTexts shipped;
    std::map<std::string, std::shared_ptr<game::data::DataLoader>, std::less<>> loaders;

    Session() {
        engine::log_config::SetEcho(false);
        engine::WorldConfig config;
        config.captureLog = false;  // the loaders log every text they take
        world = std::make_unique<engine::World>(config);
        engine::Resources::SetContentRoot(PELMO_CONTENT_DIR);
        for (const std::string& path : game::ContentTablePaths()) {
            if (auto asset = engine::Resources::LoadText(path)) shipped.emplace(path, asset->text);
        }
        if (shipped.size() != game::ContentTablePaths().size()) std::abort();
        for (auto& [path, text] : shipped) text = Slim(text);
        // The slimmed tables must still meet every rule, or each input would
        // only repeat their breaches.
        if (game::CheckContent(shipped, nullptr) != 0) std::abort();
        game::LoadData* list = engine::GameObject::Create("LoadData")->AddComponent<game::LoadData>();
        list->InitDataLoaderInfoList();
        for (const auto& info : list->DataLoaderInfoList()) {
            if (info.m_objLoader)
                loaders.emplace(game::LoadData::ResourcePath(info.m_eType, info.m_nGID), info.m_objLoader);
        }
    }
};

Session& Current() {
    static Session* session = new Session();  // kept for the whole run
    return *session;
}

bool OneLine(std::string_view text) {
    return !text.empty() && std::none_of(text.begin(), text.end(),
                                         [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Session& s = Current();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t end = input.find('\n');
    const std::string_view name = input.substr(0, end);
    const std::string text(end == std::string_view::npos ? std::string_view() : input.substr(end + 1));

    const std::vector<std::string>& paths = game::ContentTablePaths();
    std::string path(name);
    if (!s.shipped.count(path)) {
        size_t pick = 0;
        for (char c : name) pick += static_cast<unsigned char>(c);
        path = paths[pick % paths.size()];
    }

    if (auto loader = s.loaders.find(path); loader != s.loaders.end()) {
        loader->second->SetData(text);
        loader->second->DataClear();
    }

    game::TableTexts texts = s.shipped;
    texts[path] = text;
    int seen = 0;
    const int count = game::CheckContent(texts, [&](const game::ContentBreach& b) {
        ++seen;
        Check(std::find(paths.begin(), paths.end(), b.table) != paths.end());
        // Only the changed table can break a rule of its own; the others
        // may break one that refers into it.
        if (b.where == "table" || b.where == "header") {
            Check(b.where == "table" || b.table == path);
        } else {
            Check(b.where.rfind("row ", 0) == 0);
            const auto row = engine::ParseInt32(b.where.substr(4));
            Check(row && *row >= 1);
            if (b.table == path)
                Check(static_cast<size_t>(*row) <= static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
        }
        Check(OneLine(b.rule));
        Check(OneLine(b.Line()));
    });
    Check(count == seen);
    return 0;
}
