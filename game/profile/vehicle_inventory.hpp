#pragma once
// Vehicle (wing) ownership: which vehicles the player owns and, per
// vehicle, which of its three option slots are owned and which are switched
// on. Saved whole as one compact JSON text under "VehicleList" after every
// change. Vehicle 0 is always owned.
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/lazy_singleton.hpp"
#include "engine/core/world_local.hpp"
#include "engine/event/event.hpp"
#include "engine/text/ordered_map.hpp"
#include "game/core/player_prefs.hpp"
#include "game/data/vehicle_data_manager.hpp"

namespace game {

class VehicleState {
public:
    static constexpr int MAX_OPTION_COUNT = 3;
    using OptionFlags = std::array<bool, MAX_OPTION_COUNT>;

    explicit VehicleState(int32_t vehicleID) : m_vehicleID(vehicleID) {}

    int32_t VehicleID() const { return m_vehicleID; }

    // Option 0 owned and on, options 1 and 2 neither.
    void Init();
    // Owns the slot and switches it on; indexes outside 0..2 do nothing.
    void AddOption(int index);
    // Switches an owned slot on or off; ownership stays as it is.
    void SetOptionActive(int index, bool isActive);
    bool HasOption(int index) const;
    bool IsOptionActivated(int index) const;
    const OptionFlags& OptionPossessionList() const { return m_optionPossessionList; }
    const OptionFlags& OptionActivationList() const { return m_optionActivationList; }

    // The vehicle's table data, looked up on first need and kept once
    // found; none while the vehicle table has no row for it.
    std::shared_ptr<const VehicleData> Data();
    void CheckAndUpdateFromData();
    // Nothing adds to it: every refresh empties it.
    const std::set<VehicleSkillType>& ActiveSkillList();

    // Model files of the owned and switched-on option; empty without data.
    const std::string& TemplateUIModelFile() const { return m_templateUIModelFile; }
    const std::string& TemplateGameModelFile() const { return m_templateGameModelFile; }

private:
    friend class VehicleInventory;
    static bool IsIndex(int index) { return index >= 0 && index < MAX_OPTION_COUNT; }
    void UpdateFromData();

    int32_t m_vehicleID;
    OptionFlags m_optionPossessionList{};
    OptionFlags m_optionActivationList{};
    std::shared_ptr<const VehicleData> m_vehicleData;
    std::set<VehicleSkillType> m_activeSkillList;
    std::string m_templateUIModelFile;
    std::string m_templateGameModelFile;
};

class VehicleInventory : public engine::LazySingleton<VehicleInventory> {
public:
    // (wing id, re-add flag)
    using ON_OBTAIN_WING = engine::Event<int32_t, bool>;
    // (wing id)
    using ON_LOSE_WING = engine::Event<int32_t>;

    // Raised for every vehicle handed out with bAddNew, also one already
    // owned.
    static constinit inline engine::WorldLocal<ON_OBTAIN_WING> Event_OnObtainWing;
    // Nothing raises it.
    static constinit inline engine::WorldLocal<ON_LOSE_WING> Event_OnLoseWing;

    // The state of the vehicle, made (option 0 owned and on) when missing.
    // With bAddNew the collection is saved and Event_OnObtainWing raised.
    // States are shared: a holder keeps reading the one it was given.
    std::shared_ptr<VehicleState> AddVehicle(int32_t vehicleID, bool bAddNew, bool bReAdd);
    bool HasVehicle(int32_t vehicleID) const;
    std::shared_ptr<VehicleState> GetVehicleState(int32_t vehicleID) const;
    // Owned ids and states in the order they were added.
    std::vector<int32_t> GetVehicleIDList() const;
    std::vector<std::shared_ptr<VehicleState>> GetVehicleStateList() const;

    // Change an owned vehicle's slot; the collection is saved either way.
    void AddVehicleOption(int32_t vehicleID, int optionIndex);
    void SetVehicleOptionActive(int32_t vehicleID, int optionIndex, bool isActive);

    // Drops the collection; the next Instance() rebuilds it from the store.
    static void DataClear() { Drop(); }

    // The collection as it is saved.
    std::string ToJsonText() const;

private:
    friend class engine::LazySingleton<VehicleInventory>;
    VehicleInventory();

    void Load();
    void Store();

    engine::OrderedMap<int32_t, std::shared_ptr<VehicleState>> m_vehicleList;
    std::shared_ptr<PlayerPrefsString> m_ppstrVehicleList;
    engine::Subscription m_cloudReload;  // ends with this collection
};

}  // namespace game
