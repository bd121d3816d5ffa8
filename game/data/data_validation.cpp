#include "game/data/data_validation.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/resource/resources.hpp"
#include "game/data/data_gid.hpp"
#include "game/data/vehicle_data_manager.hpp"

namespace game {

int RunDataValidation(const TableTexts& texts, int* fatal) {
    CsvTables tables;
    for (const std::string& path : ContentTablePaths()) {
        if (auto found = texts.find(path); found != texts.end()) {
            tables.emplace(path, std::make_shared<const CsvTable>(found->second));
        }
    }
    return RunDataValidation(tables, fatal);
}

int RunDataValidation(const CsvTables& tables, int* fatal) {
    CsvTables all = tables;
    for (DataGID::StringDataGID early : {DataGID::StringDataGID::TIP, DataGID::StringDataGID::EARLY_UI}) {
        const std::string path = TablePath(early);
        if (all.count(path)) continue;
        if (std::shared_ptr<const engine::TextAsset> asset = engine::Resources::LoadText(path))
            all.emplace(path, std::make_shared<const CsvTable>(asset->text));
    }
    int fatalCount = 0;
    int breaches = CheckContentTables(all, [&fatalCount](const ContentBreach& breach) {
        // A fatal breach is only marked and counted; the caller decides what
        // it stops.
        if (breach.fatal) ++fatalCount;
        engine::Log::Error((breach.fatal ? "fatal: " : "") + breach.Line());
    });
    if (fatal) *fatal = fatalCount;
    // The vehicle and toy tables have no load entry, so the content rules
    // never see their texts; their managers check what they hold.
    breaches += ValidateVehicleData();
    breaches += ValidateToyData();
    return breaches;
}

}  // namespace game
