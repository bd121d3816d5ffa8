#pragma once
// MyInfo: the player's profile outside the inventories. User id, level and
// experience, the reputation history of the last seven days played, the
// current character (with one costume per character), interior (with one
// design per interior product), vehicle and dog toy, scores and totals, the
// times of the last ad bonuses, hidden coin and package, seasonal counters,
// and the first-time and tutorial flags.
//
// Every value is a typed preference bound to its key and saved at once on
// change. Only the parsed reputation list and the selected vehicle's state
// live outside them. Make it after the tables are loaded: the constructor
// reads the level, item, character and vehicle data.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/lazy_singleton.hpp"
#include "engine/core/lifetime.hpp"
#include "engine/datetime/datetime.hpp"
#include "engine/event/event.hpp"
#include "game/core/player_prefs.hpp"

namespace game {

class Item;
class VehicleState;

class MyInfo : public engine::LazySingleton<MyInfo> {
public:
    using OnExpChanged = engine::Event<>;
    using OnReputationChanged = engine::Event<>;
    using OnCharacterChanged = engine::Event<>;
    using OnVehicleChanged = engine::Event<>;
    using OnToyChanged = engine::Event<>;

    // One day of the reputation history: the date as "yyyy-MM-dd" and the
    // reputation (1.00 to 5.00) held at the end of it.
    struct ReputationData {
        std::string date;
        float value = 0.0f;
        bool operator==(const ReputationData&) const = default;
    };

    static constexpr char delimiterCharID = ',';
    static constexpr char delimiterReputationDay = '/';
    static constexpr char delimiterReputationValue = ',';
    static constexpr size_t MAX_REPUTATION_DAYS = 7;
    static constexpr float MIN_REPUTATION = 1.0f;
    static constexpr float MAX_REPUTATION = 5.0f;

    // ---- reads ----
    const std::string& UserID() const { return ppstrUserID->Value(); }
    bool isOpenYoutube() const { return ppnOpenYoutube->Value() == 1; }
    bool isBlockAD() const { return ppnRemoveAD->Value() == 1; }
    bool isFinishTutorial() const { return ppnFinishTutorial->Value() == 1; }
    bool isFirstZoomIn() const { return ppnFirstZoomIn->Value() == 1; }
    bool isFirstTouchNPC() const { return ppnFirstTouchNPC->Value() == 1; }
    bool isSpeedMode() const { return ppnSpeedMode->Value() == 1; }
    int32_t CurrentLevel() const { return ppnLevel->Value(); }
    // Experience within the current level.
    float CurrentExp() const { return ppfExp->Value(); }
    int32_t CurrentCharacterID() const { return ppnCharacterID->Value(); }
    int32_t CurrentCostumeID() const { return GetCurrentCostumeID(CurrentCharacterID()); }
    // The costume chosen for the character; -1 (logged) when none is listed.
    int32_t GetCurrentCostumeID(int32_t characterID) const;
    int32_t CurrentInteriorProudctID() const { return ppnInteriorProductID->Value(); }
    // The design chosen for the interior product; -1 (logged) when none is listed.
    int32_t GetCurrentInteriorDesignID(int32_t productID) const;
    int32_t CurrentVehicleID() const { return ppnVehicleID->Value(); }
    // The selected vehicle's state, looked up on the first read; null when
    // the vehicle is not owned.
    std::shared_ptr<VehicleState> CurrentVehicleState();
    float CurrentReputation() const;
    // The live list, oldest first, at most seven days.
    const std::vector<ReputationData>& GetReputationList() const { return reputationList; }
    int64_t MyTopScore() const { return pplTopScore->Value(); }
    int64_t MyTotalScore() const { return pplTotalScore->Value(); }
    int64_t MyTotalCoin() const { return pplTotalCoin->Value(); }
    int64_t MyTotalDia() const { return pplTotalDia->Value(); }
    int64_t TotalPlayRunGameCount() const { return pplTotalPlayCount->Value(); }
    int64_t TotalDecoCount() const { return pplTotalDecoCount->Value(); }
    int64_t SuccessDecoCount() const { return pplSuccessDecoCount->Value(); }
    int64_t FailDecoCount() const { return pplFailDecoCount->Value(); }
    int64_t DecoCount_Event() const { return pplDecoCountEvent->Value(); }
    int64_t CollectCount_Event() const { return pplCollectCountEvent->Value(); }
    int64_t BagCount_Event() const { return pplBagCountEvent->Value(); }
    int32_t CurrentDogtoyID() const { return ppnDogtoyID->Value(); }
    int32_t LastPackageID() const { return ppnLastPackageID->Value(); }
    bool isActivatePackage() const { return ppnActivatePackage->Value() == 1; }
    int64_t DailyHiddenCoinCount() const { return pplDailyHiddenCoinCount->Value(); }
    engine::DateTime LastADBonusCoinTime() const;
    engine::DateTime LastADBonusDecoTime() const;
    engine::DateTime LastADBonusMaterialTime() const;
    engine::DateTime LastHiddenCoinTime() const;
    engine::DateTime LastPackageTime() const;
    bool IsInitComplete() const { return m_bInitComplete; }

    // ---- changes (each saves what it changes at once) ----
    // Raises the level as often as the experience allows; fires m_onExpChanged.
    void AddExp(float exp);
    // Today's reputation moves by `additive`, kept within 1..5; fires
    // m_onReputationChanged.
    void AddReputation(float additive);
    void ChangeCharacter(int32_t characterID, int32_t costumeID);
    void ChangeCharacterDefault() { ChangeCharacter(1, 0); }
    // Remembers the costume for the character; no event.
    void AddCharacter(int32_t characterID, int32_t costumeID);
    void ChangeCurrentInteriorProductID(int32_t productID);
    void ChangeInteriorSkin(int32_t productID, int32_t designID);
    // Remembers the design for the product; no event.
    void AddInteriorProduct(int32_t productID, int32_t designID);
    void ChangeVehicle(int32_t vehicleID);
    void ChangeDogtoy(int32_t dogtoyID);
    // True, stored and reported when `score` beats the best; else false and
    // nothing changes.
    bool SetMyTopScore(int64_t score);
    void AddTotalScore(int64_t score);
    void AddRunGamePlayCount();
    void AddDecoCount(bool success);
    void AddTotalCoin(int64_t n);
    void AddTotalDia(int64_t n);
    void OpenYoutube() { ppnOpenYoutube->SetValue(1); }
    void RemoveAD() { ppnRemoveAD->SetValue(1); }
    void FinishTutorial() { ppnFinishTutorial->SetValue(1); }
    void FinishFirstZoomIn() { ppnFirstZoomIn->SetValue(1); }
    void FinishFirstTouchNPC() { ppnFirstTouchNPC->SetValue(1); }
    void SetSpeedMode(bool isOn) { ppnSpeedMode->SetValue(isOn ? 1 : 0); }
    void UpdateADBonusCoinTime();
    void UpdateADBonusDecoTime();
    void UpdateADBonusMaterialTime();
    void UpdatePackageTime();
    // Now, and the day's hidden-coin count back to 0.
    void UpdateHiddenCoinTime();
    void AddHiddenCoinCount();
    void SetPackageID(int32_t packageID) { ppnLastPackageID->SetValue(packageID); }
    void ActivatePackage() { ppnActivatePackage->SetValue(1); }
    void DeactivatePackage() { ppnActivatePackage->SetValue(0); }
    void SuccessEventDeco();
    // Adds collected event items; with isExchange, full sets turn into bags.
    void AddEventCollectItem(int32_t count, bool isExchange);
    // Adds bags, never beyond the configured maximum.
    void AddEventBagItem(int32_t count);
    // False, and nothing changes, with fewer than `value` bags.
    bool ConsumeEventBagItem(int32_t value);

    // The soft restart: the two item listeners go, the interior and item
    // inventories are cleared, and the profile is dropped; the next
    // Instance() reads everything back from the preferences.
    static void DataClear();

    // Values that other screens read and write themselves.
    std::shared_ptr<PlayerPrefsInteger> ppnOpenEventNotice;   // "OpenSummerEventNotice_2021"
    std::shared_ptr<PlayerPrefsInteger> ppnOpenRewardNotice;  // "RewardIllustrator1"
    std::shared_ptr<PlayerPrefsInteger> ppnFirstDecoEnter;    // "FirstClickHairShop"
    // A date-time text.
    std::shared_ptr<PlayerPrefsString> ppstrLastRouletteTime_Event;  // "WhiteDayEvent_LastTime_Roulette"
    std::shared_ptr<PlayerPrefsString> ppstrLastNoTicketTime;        // "ZeroTicket_Summer_2021"
    std::shared_ptr<PlayerPrefsInteger> ppnTicketCnt;                // "TicketCount_Summer_2021"

    OnExpChanged m_onExpChanged;
    OnReputationChanged m_onReputationChanged;
    OnCharacterChanged m_onCharacterChanged;
    OnVehicleChanged m_onVehicleChanged;
    OnToyChanged m_onToyChanged;

private:
    friend class engine::LazySingleton<MyInfo>;
    MyInfo();

    void LoadReputationList();
    void StoreReputationList();
    // Appends, dropping the oldest entry first when the list is full.
    void PushReputation(ReputationData entry);
    void RescaleExpOnce();
    void OnAddCoin(Item& item, int64_t delta);
    void OnAddDia(Item& item, int64_t delta);
    // The exchange of collected event items into bags.
    void ExchangeEventItems();

    std::shared_ptr<PlayerPrefsString> ppstrUserID;
    std::shared_ptr<PlayerPrefsInteger> ppnOpenYoutube;
    std::shared_ptr<PlayerPrefsInteger> ppnRemoveAD;
    std::shared_ptr<PlayerPrefsInteger> ppnAdjustExp;
    std::shared_ptr<PlayerPrefsInteger> ppnFinishTutorial;
    std::shared_ptr<PlayerPrefsInteger> ppnFirstZoomIn;
    std::shared_ptr<PlayerPrefsInteger> ppnFirstTouchNPC;
    std::shared_ptr<PlayerPrefsInteger> ppnSpeedMode;
    std::shared_ptr<PlayerPrefsInteger> ppnLevel;
    std::shared_ptr<PlayerPrefsFloat> ppfExp;
    std::shared_ptr<PlayerPrefsInteger> ppnCharacterID;
    std::shared_ptr<PlayerPrefsString> ppstrCostumeID;
    std::shared_ptr<PlayerPrefsInteger> ppnInteriorProductID;
    std::shared_ptr<PlayerPrefsString> ppstrInteriorDesignID;
    std::shared_ptr<PlayerPrefsString> ppstrReputationList;
    std::shared_ptr<PlayerPrefsLong> pplTopScore;
    std::shared_ptr<PlayerPrefsLong> pplTotalScore;
    std::shared_ptr<PlayerPrefsLong> pplTotalCoin;
    std::shared_ptr<PlayerPrefsLong> pplTotalDia;
    std::shared_ptr<PlayerPrefsLong> pplTotalPlayCount;
    std::shared_ptr<PlayerPrefsLong> pplTotalDecoCount;
    std::shared_ptr<PlayerPrefsLong> pplSuccessDecoCount;
    std::shared_ptr<PlayerPrefsLong> pplFailDecoCount;
    std::shared_ptr<PlayerPrefsLong> pplDecoCountEvent;
    std::shared_ptr<PlayerPrefsLong> pplCollectCountEvent;
    std::shared_ptr<PlayerPrefsLong> pplBagCountEvent;
    std::shared_ptr<PlayerPrefsInteger> ppnDogtoyID;
    std::shared_ptr<PlayerPrefsInteger> ppnVehicleID;
    std::shared_ptr<PlayerPrefsString> ppstrLastADBonusCoinTime;
    std::shared_ptr<PlayerPrefsString> ppstrLastADBonusDecoTime;
    std::shared_ptr<PlayerPrefsString> ppstrLastADBonusMaterialTime;
    std::shared_ptr<PlayerPrefsString> ppstrLastHiddenCoinTime;
    std::shared_ptr<PlayerPrefsLong> pplDailyHiddenCoinCount;
    std::shared_ptr<PlayerPrefsInteger> ppnLastPackageID;
    std::shared_ptr<PlayerPrefsInteger> ppnActivatePackage;
    std::shared_ptr<PlayerPrefsString> ppstrLastPackageTime;

    std::vector<ReputationData> reputationList;
    std::shared_ptr<VehicleState> m_objCurrentVehicleState;
    bool m_bInitComplete = false;

    // Declared last: the listeners go before anything they could reach.
    engine::Lifetime m_life;
    engine::Subscription m_coinListener;
    engine::Subscription m_diaListener;
};

}  // namespace game
