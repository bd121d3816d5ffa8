#pragma once
// Rows of the vehicle (wing) table and the dog-toy table.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "game/data/csv2class.hpp"

namespace game {

struct VehicleDataFromCSV : CSV2ClassBase<VehicleDataFromCSV> {
    int32_t VehicleID = 0;
    int32_t Index = 0;  // read, not used
    std::optional<std::string> TemplateUIModelFile;
    std::optional<std::string> TemplateGameModelFile;
    std::optional<std::string> PaymentType;  // item name or number; required
    int32_t Price = 0;
    std::optional<std::string> Skills;  // one skill name; empty for none

    static std::span<const CsvField<VehicleDataFromCSV>> Fields() {
        static const CsvField<VehicleDataFromCSV> fields[] = {
            {"VehicleID", &VehicleDataFromCSV::VehicleID},
            {"Index", &VehicleDataFromCSV::Index},
            {"TemplateUIModelFile", &VehicleDataFromCSV::TemplateUIModelFile},
            {"TemplateGameModelFile", &VehicleDataFromCSV::TemplateGameModelFile},
            {"PaymentType", &VehicleDataFromCSV::PaymentType},
            {"Price", &VehicleDataFromCSV::Price},
            {"Skills", &VehicleDataFromCSV::Skills},
        };
        return fields;
    }
};

struct ToyDataFormCSV : CSV2ClassBase<ToyDataFormCSV> {
    std::optional<std::string> ToyID;                  // dog-toy item name or number
    std::optional<std::string> TemplateGameModelFile;  // model under the toy model folder

    static std::span<const CsvField<ToyDataFormCSV>> Fields() {
        static const CsvField<ToyDataFormCSV> fields[] = {
            {"ToyID", &ToyDataFormCSV::ToyID},
            {"TemplateGameModelFile", &ToyDataFormCSV::TemplateGameModelFile},
        };
        return fields;
    }
};

}  // namespace game
