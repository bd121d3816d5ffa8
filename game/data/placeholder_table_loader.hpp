#pragma once
// Stand-in loaders for tables whose managers are not written yet: each keeps
// the last text it was given, so the table is loaded (and can be inspected)
// until its real manager takes the entry over. Like the managers they stand
// for, they live across loads: one per table, kept by a lazy singleton.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/lazy_singleton.hpp"
#include "game/data/data_loader.hpp"

namespace game {

class PlaceholderTableLoader : public data::DataLoader {
public:
    // `logLine` is what the table's manager logs before the text; empty for
    // tables whose manager logs nothing.
    PlaceholderTableLoader(std::string name, std::string logLine)
        : m_strName(std::move(name)), m_strLogLine(std::move(logLine)) {}

    void SetData(std::string_view text) override;
    void DataClear() override { m_strCSV.reset(); }

    const std::string& Name() const { return m_strName; }
    bool HasData() const { return m_strCSV.has_value(); }
    // The last text set since the last clear; empty when there is none.
    std::string_view Text() const { return m_strCSV ? std::string_view(*m_strCSV) : std::string_view(); }

private:
    std::string m_strName;
    std::string m_strLogLine;
    std::optional<std::string> m_strCSV;
};

class PlaceholderTables : public engine::LazySingleton<PlaceholderTables> {
public:
    // The stand-in of a loader name, made on first use.
    std::shared_ptr<PlaceholderTableLoader> Get(const std::string& name, std::string_view logLine = {});
    // None when no stand-in of that name was ever made.
    std::shared_ptr<PlaceholderTableLoader> Find(const std::string& name) const;

private:
    friend class engine::LazySingleton<PlaceholderTables>;
    PlaceholderTables() = default;

    std::map<std::string, std::shared_ptr<PlaceholderTableLoader>, std::less<>> m_dicLoader;
};

}  // namespace game
