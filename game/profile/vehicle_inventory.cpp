/*
 * Holds the player's vehicles in a map of shared states and mirrors that map to one preference.
 * Building the collection makes vehicle 0, binds the preference with that map as its default text,
 * then reads the stored text over it; a cloud reload empties the map and repeats the first and
 * last of these steps. Later changes alter a VehicleState first and then write the whole map again
 * through Store. A state looks up its table data when first needed and refreshes what it derives
 * from the data after a flag change.
 */
#include "game/profile/vehicle_inventory.hpp"

#include <tuple>

#include "engine/core/log.hpp"
#include "engine/json/json.hpp"
#include "engine/json/record.hpp"
#include "engine/resource/resource_path.hpp"
#include "game/data/player_prefs_key.hpp"

namespace game {

namespace {

constexpr std::string_view kWhat = "VehicleList";
// How much of an unreadable saved text goes into the log line.
constexpr size_t kLoggedTextLimit = 512;

// The saved form of one vehicle: 1 where the slot is owned (optPList) or
// owned and switched on (optAList), else 0.
struct SavedVehicle {
    int32_t ID = 0;
    std::vector<int32_t> optPList;
    std::vector<int32_t> optAList;

    // The strings are the keys inside the stored text. Renaming one would stop text that is
    // already stored from matching its field.
    static constexpr auto JsonFields() {
        return std::tuple{engine::JsonField("ID", &SavedVehicle::ID),
                          engine::JsonField("optPList", &SavedVehicle::optPList),
                          engine::JsonField("optAList", &SavedVehicle::optAList)};
    }
};

struct SavedVehicleList {
    std::vector<SavedVehicle> VehicleList;

    static constexpr auto JsonFields() {
        return std::tuple{engine::JsonField("VehicleList", &SavedVehicleList::VehicleList)};
    }
};

// The cut is made before escaping, so the limit counts bytes of the raw text and the logged form
// may be longer. A text of 600 bytes gives its first 512, escaped, and then "...".
std::string Excerpt(std::string_view text) {
    if (text.size() <= kLoggedTextLimit) return engine::EscapeForLog(text);
    return engine::EscapeForLog(text.substr(0, kLoggedTextLimit)) + "...";
}

}  // namespace

// ---- VehicleState ------------------------------------------------------------

void VehicleState::Init() {
    // Both lists are set before UpdateFromData, which reads them to decide whether a slot is
    // switched on.
    m_optionPossessionList = {true, false, false};
    m_optionActivationList = {true, false, false};
    UpdateFromData();
}

void VehicleState::AddOption(int index) {
    if (!IsIndex(index)) return;
    m_optionPossessionList[index] = true;
    m_optionActivationList[index] = true;
    UpdateFromData();
}

void VehicleState::SetOptionActive(int index, bool isActive) {
    if (!IsIndex(index)) return;
    // The flag is stored even for a slot that is not owned, but IsOptionActivated also asks
    // HasOption. Switching on an unowned slot 2 therefore still reads as off and is saved as 0.
    m_optionActivationList[index] = isActive;
    UpdateFromData();
}

bool VehicleState::HasOption(int index) const { return IsIndex(index) && m_optionPossessionList[index]; }

bool VehicleState::IsOptionActivated(int index) const { return HasOption(index) && m_optionActivationList[index]; }

std::shared_ptr<const VehicleData> VehicleState::Data() {
    if (!m_vehicleData) UpdateFromData();
    return m_vehicleData;
}

void VehicleState::CheckAndUpdateFromData() {
    if (!m_vehicleData) UpdateFromData();
}

const std::set<VehicleSkillType>& VehicleState::ActiveSkillList() {
    if (!m_vehicleData) UpdateFromData();
    return m_activeSkillList;
}

void VehicleState::UpdateFromData() {
    if (!m_vehicleData) {
        m_vehicleData = VehicleDataManager::Instance().GetVehicleData(m_vehicleID);
        // The pointer stays null when the table has no row, so the next refresh or Data() call
        // tries the lookup again. The flags are kept meanwhile.
        if (!m_vehicleData) return;
    }
    m_activeSkillList.clear();
    const VehicleOptionData* option = m_vehicleData->GetOption();
    for (int index = MAX_OPTION_COUNT - 1; index >= 0; --index) {
        if (!IsOptionActivated(index) || !option) continue;
        m_templateUIModelFile = option->TemplateUIModelFile();
        m_templateGameModelFile = option->TemplateGameModelFile();
    }
}

// ---- VehicleInventory --------------------------------------------------------

VehicleInventory::VehicleInventory() {
    // Vehicle 0 has to exist before the next line, where ToJsonText turns the map into the default
    // text. bAddNew must be false here, because Store would use the preference before it is made.
    AddVehicle(0, false, false);
    m_ppstrVehicleList = PlayerPrefsString::Create(std::string(PlayerPrefsKey::VEHICLE_LIST), ToJsonText());
    Load();
    // The soft restart keeps this collection, so a cloud load must reach it.
    m_cloudReload = m_ppstrVehicleList->OnCloudReloaded.Subscribe([this] {
        // States handed out earlier stay alive with their holders but are no longer in the map, so
        // later changes do not reach them. A holder has to ask for the state again after a cloud
        // reload.
        m_vehicleList.Clear();
        AddVehicle(0, false, false);
        Load();
    });
}

std::shared_ptr<VehicleState> VehicleInventory::AddVehicle(int32_t vehicleID, bool bAddNew, bool bReAdd) {
    std::shared_ptr<VehicleState> state = GetVehicleState(vehicleID);
    if (!state) {
        state = std::make_shared<VehicleState>(vehicleID);
        m_vehicleList.Set(vehicleID, state);
        state->Init();
    }
    // A state that was already there comes back with its flags untouched. Leaving here lets the
    // constructor and Load fill the map without writing the preference back while it is being
    // read.
    if (!bAddNew) return state;
    // Saved before the event goes out, so that a listener which drops the collection gets this
    // vehicle back when it is rebuilt. The local shared pointer keeps the returned state alive
    // through that.
    Store();
    // A listener may drop the collection; nothing of it is touched after.
    Event_OnObtainWing->Raise(vehicleID, bReAdd);
    return state;
}

bool VehicleInventory::HasVehicle(int32_t vehicleID) const { return m_vehicleList.Contains(vehicleID); }

std::shared_ptr<VehicleState> VehicleInventory::GetVehicleState(int32_t vehicleID) const {
    const std::shared_ptr<VehicleState>* found = m_vehicleList.Find(vehicleID);
    return found ? *found : nullptr;
}

std::vector<int32_t> VehicleInventory::GetVehicleIDList() const {
    std::vector<int32_t> ids;
    ids.reserve(m_vehicleList.Size());
    for (const auto& [id, state] : m_vehicleList) ids.push_back(id);
    return ids;
}

std::vector<std::shared_ptr<VehicleState>> VehicleInventory::GetVehicleStateList() const {
    std::vector<std::shared_ptr<VehicleState>> states;
    states.reserve(m_vehicleList.Size());
    for (const auto& [id, state] : m_vehicleList) states.push_back(state);
    return states;
}

void VehicleInventory::AddVehicleOption(int32_t vehicleID, int optionIndex) {
    // A vehicle that is not owned is passed over; this does not create it.
    if (std::shared_ptr<VehicleState> state = GetVehicleState(vehicleID)) state->AddOption(optionIndex);
    Store();
}

void VehicleInventory::SetVehicleOptionActive(int32_t vehicleID, int optionIndex, bool isActive) {
    if (std::shared_ptr<VehicleState> state = GetVehicleState(vehicleID)) state->SetOptionActive(optionIndex, isActive);
    Store();
}

std::string VehicleInventory::ToJsonText() const {
    SavedVehicleList saved;
    saved.VehicleList.reserve(m_vehicleList.Size());
    for (const auto& [id, state] : m_vehicleList) {
        SavedVehicle& vehicle = saved.VehicleList.emplace_back();
        vehicle.ID = id;
        // The saved lists always have three entries, in slot order. A newly made vehicle is
        // written with optPList 1, 0, 0 and optAList 1, 0, 0.
        for (int index = 0; index < VehicleState::MAX_OPTION_COUNT; ++index) {
            vehicle.optPList.push_back(state->HasOption(index) ? 1 : 0);
            vehicle.optAList.push_back(state->IsOptionActivated(index) ? 1 : 0);
        }
    }
    return engine::WriteJson(saved, kWhat).value_or(std::string());
}

void VehicleInventory::Store() {
    std::string text = ToJsonText();
    // An empty result means the writer failed, and returning keeps the last good text in the
    // preference.
    if (text.empty()) return;  // the writer has logged why
    m_ppstrVehicleList->SetValue(std::move(text));
}

// Reads the saved text into the collection made so far (vehicle 0).
// Nothing is saved and no event fires, except that a text which cannot be
// read is replaced by the collection it leaves: the default one when none
// of it reads, or what was readable when only some vehicles are broken.
void VehicleInventory::Load() {
    const std::string text = m_ppstrVehicleList->Value();
    engine::JsonValue document;
    // Points into document, so document has to outlive the loop below. It stays null for text that
    // does not parse and for JSON of another shape, which lets one branch handle both.
    const engine::JsonValue* list = nullptr;
    if (engine::ParseJson(text, document, kWhat)) {
        if (document.is_object()) {
            auto found = document.find("VehicleList");
            if (found != document.end() && found->is_array()) list = &*found;
        }
        if (!list) {
            engine::Log::Error(std::string(kWhat) + ": the saved text is not an object with a VehicleList array");
        }
    }
    if (!list) {
        engine::Log::Error(std::string(kWhat) +
                           ": starting from the default collection and saving it; the unreadable text was \"" +
                           Excerpt(text) + "\"");
        // Comes after the log line, since this overwrites the text quoted there.
        Store();
        return;
    }

    bool dropped = false;
    for (size_t i = 0; i < list->size(); ++i) {
        const engine::JsonValue& entry = (*list)[i];
        const std::string where = std::string(kWhat) + "[" + std::to_string(i) + "]";
        SavedVehicle saved;
        if (!entry.is_object() || !entry.contains("ID")) {
            engine::Log::Error(where + ": not a vehicle with an ID; left out");
            dropped = true;
            continue;
        }
        if (engine::JsonStatus status = engine::FromJson(entry, saved); !status) {
            engine::Log::Error(where + ": " + status.error + "; left out");
            dropped = true;
            continue;
        }
        // An ID met before, such as vehicle 0 or a repeated entry, yields the state already in the
        // map, and the later entry's flags win.
        std::shared_ptr<VehicleState> state = AddVehicle(saved.ID, false, false);
        for (size_t index = 0; index < saved.optPList.size() && index < VehicleState::MAX_OPTION_COUNT; ++index) {
            const bool owned = saved.optPList[index] == 1;
            state->m_optionPossessionList[index] = owned;
            // With optPList 1, 1, 0 and optAList 1, 0, slot 0 is owned and on, slot 1 is owned but
            // off, and slot 2 is neither. Numbers other than 1 count as not owned, and slots past
            // the end of optPList keep the flags they had.
            state->m_optionActivationList[index] = owned && index < saved.optAList.size() && saved.optAList[index] == 1;
        }
        // The flags were written directly, without AddOption or SetOptionActive, so the refresh
        // those would do is done here.
        state->UpdateFromData();
    }
    if (dropped) {
        engine::Log::Error(std::string(kWhat) + ": saved again without the vehicles left out; the old text was \"" +
                           Excerpt(text) + "\"");
        Store();
    }
}

}  // namespace game
