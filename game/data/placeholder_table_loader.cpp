/*
 * Keeps the last raw text given to each named table, with one shared loader per name that is
 * created on first request and returned from then on.
 */
#include "game/data/placeholder_table_loader.hpp"

#include "engine/core/log.hpp"

namespace game {

void PlaceholderTableLoader::SetData(std::string_view text) {
    if (!m_strLogLine.empty()) engine::Log::Info(m_strLogLine + std::string(text));
    m_strCSV = std::string(text);
}

std::shared_ptr<PlaceholderTableLoader> PlaceholderTables::Get(const std::string& name, std::string_view logLine) {
    auto it = m_dicLoader.find(name);
    // The first call for a name fixes its log line; a logLine passed later is ignored.
    if (it != m_dicLoader.end()) return it->second;
    auto loader = std::make_shared<PlaceholderTableLoader>(name, std::string(logLine));
    m_dicLoader.emplace(name, loader);
    return loader;
}

std::shared_ptr<PlaceholderTableLoader> PlaceholderTables::Find(const std::string& name) const {
    auto it = m_dicLoader.find(name);
    return it == m_dicLoader.end() ? nullptr : it->second;
}

}  // namespace game
