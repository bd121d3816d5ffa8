/*
 * Keeps game-wide state in two places: consent flags, the review counter and the purchase record
 * go to the preference store and are read back on each call, while local data stays in an
 * in-memory dictionary. The purchase record is a single string, "{id};{state}", parsed again by
 * each getter that wants one of its halves. Its id may be a number or a store SKU, and a SKU
 * resolves only once SetProductSkuLookup has supplied a lookup.
 */
#include "game/core/shared_data.hpp"

#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/core/world_local.hpp"
#include "engine/prefs/preference_store.hpp"
#include "engine/resource/resources.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/text/number.hpp"
#include "game/core/player_prefs.hpp"
#include "platform/device/device_info.hpp"

namespace game {

namespace {

constexpr const char* kGDPRAgreed = "GDPRAgreed";
constexpr const char* kTermsOfUseAgreed = "TermsOfUseAgreed";
constexpr const char* kReviewGamePlayCount = "Review_GamePlayCount";
constexpr const char* kReviewOpen = "Review_Open";
constexpr const char* kInAppPurchaseState = "InApp_Purchase_State";
// Has the form ReadPurchaseRecord accepts, so a record that was never written is read without an
// error line.
constexpr const char* kNoPurchaseRecord = "0;-1";

constinit engine::WorldLocal<std::shared_ptr<const ProductSkuLookup>> s_skuLookup{};

// Direct integer keys: kept as integers by us, but a text that reads as one
// is taken too; anything else is the default, logged.
int32_t ReadStoredInt(const char* key) {
    auto text = prefs_detail::StoredText(key);
    // A missing key gives 0 silently; only a text that is present but unreadable is logged.
    if (!text) return 0;
    if (auto v = PlayerPrefsCodec<int32_t>::FromText(*text)) return *v;
    prefs_detail::LogUnreadable(key, "integer", "store");
    return 0;
}

void WriteStoredInt(const char* key, int32_t value) { engine::PreferenceStore::Current().SetInt(key, value); }

// The id stays text here because it may be a SKU; GetInAppPurchaseId turns it into a number.
struct PurchaseRecord {
    std::string id;
    SharedData::InAppPurchaseState state = SharedData::InAppPurchaseState::None;
};

// Accepts a state by its exact name or as a number from -1 to 1. The range is checked before the
// cast, so a value such as 2 gives none and never becomes an enum value.
std::optional<SharedData::InAppPurchaseState> ParseState(std::string_view text) {
    using S = SharedData::InAppPurchaseState;
    if (text == "None") return S::None;
    if (text == "PurchaseSuccess") return S::PurchaseSuccess;
    if (text == "SaveSuccess") return S::SaveSuccess;
    if (!prefs_detail::Trimmed(text)) return std::nullopt;
    auto n = engine::ParseInt32(text);
    if (!n || *n < -1 || *n > 1) return std::nullopt;
    return static_cast<S>(*n);
}

// None for a record that is not "{id};{state}"; logged.
std::optional<PurchaseRecord> ReadPurchaseRecord() {
    std::string record = SharedData::inAppPurchaseState();
    size_t cut = record.find(';');
    std::optional<SharedData::InAppPurchaseState> state;
    // Exactly one separator is required: "12;1" splits into id "12" and state 1, while "12" and
    // "a;b;1" leave the state unset and end in the error below. An empty id is not refused here.
    if (cut != std::string::npos && record.find(';', cut + 1) == std::string::npos) {
        state = ParseState(std::string_view(record).substr(cut + 1));
    }
    if (!state) {
        engine::Log::Error(std::string("SharedData: malformed \"") + kInAppPurchaseState + "\" record '" + record +
                           "'; read as no purchase");
        return std::nullopt;
    }
    // A state is set only when a separator was found, so cut is a valid position here.
    return PurchaseRecord{record.substr(0, cut), *state};
}

}  // namespace

// Only the first object becomes Instance and survives scene loads. The version reading and the
// clearing below run for a later one as well.
void SharedData::Awake() {
    if (!Instance) {
        Instance = engine::Ref<SharedData>(this);
        engine::SceneManager::DontDestroyOnLoad(&gameObject());
    }
    // Cleared first, so absent or unloadable build info leaves an empty version text.
    versionInfo.clear();
    if (engine::Resources::Exists(kBuildInfoResource)) {
        if (auto text = engine::Resources::LoadText(kBuildInfoResource)) versionInfo = text->text;
    }
    m_localDatas.Clear();
    sitGuestDats.Clear();
}

bool SharedData::isOnline() const {
    // Without a device object the game counts as online; only a definite "not reachable" answer
    // makes it offline.
    return !m_device || m_device->InternetReachability() != platform::NetworkReachability::NotReachable;
}

void SharedData::SetLocalData(std::string_view key, engine::Variant value) { m_localDatas.Set(key, std::move(value)); }

const engine::Variant* SharedData::GetLocalDataKey(std::string_view key) const { return m_localDatas.Find(key); }

void SharedData::RemoveLocalDataKey(std::string_view key) {
    // An unknown key returns early and spares the full copy below. Otherwise the whole dictionary
    // is replaced, so a pointer from GetLocalDataKey must not be kept across this call.
    if (!m_localDatas.Contains(key)) return;
    // The dictionary has no removal; rebuild it without the key, order kept.
    engine::VariantDictionary kept;
    for (const auto& [k, v] : m_localDatas.Entries()) {
        if (k != key) kept.Set(k, v);
    }
    m_localDatas = std::move(kept);
}

// Also resets the cloud load flag, but leaves sitGuestDats alone, which Awake does clear.
void SharedData::ClearLocalData() {
    isCloudLoad = false;
    m_localDatas.Clear();
}

// Any nonzero number counts as agreed. A missing or unreadable value reads as 0, hence not agreed.
bool SharedData::isGDPRAgreed() { return ReadStoredInt(kGDPRAgreed) != 0; }
void SharedData::SetGDPRAgreed(bool agreed) { WriteStoredInt(kGDPRAgreed, agreed ? 1 : 0); }
bool SharedData::isTermsOfUseAgreed() { return ReadStoredInt(kTermsOfUseAgreed) != 0; }
void SharedData::SetTermsOfUseAgreed(bool agreed) { WriteStoredInt(kTermsOfUseAgreed, agreed ? 1 : 0); }
int32_t SharedData::reviewGamePlayCount() { return ReadStoredInt(kReviewGamePlayCount); }
void SharedData::SetReviewGamePlayCount(int32_t count) { WriteStoredInt(kReviewGamePlayCount, count); }
bool SharedData::isReviewOpen() { return ReadStoredInt(kReviewOpen) != 0; }
void SharedData::SetReviewOpen(bool open) { WriteStoredInt(kReviewOpen, open ? 1 : 0); }

std::string SharedData::inAppPurchaseState() {
    auto text = prefs_detail::StoredText(kInAppPurchaseState);
    return text ? *text : std::string(kNoPurchaseRecord);
}

// Stores the text unchecked. A malformed record shows up only at the next read, which logs it and
// reports no purchase.
void SharedData::SetInAppPurchaseState(std::string_view record) {
    engine::PreferenceStore::Current().SetString(kInAppPurchaseState, record);
}

// Writes the state as a number, one of the two forms ParseState reads: product 12 with a state of
// value 1 becomes "12;1".
void SharedData::SetInAppPurchaseState(int32_t productId, InAppPurchaseState state) {
    SetInAppPurchaseState(std::to_string(productId) + ";" + std::to_string(static_cast<int32_t>(state)));
}

SharedData::InAppPurchaseState SharedData::GetInAppPurchaseState() {
    auto record = ReadPurchaseRecord();
    return record ? record->state : InAppPurchaseState::None;
}

// Returns 0 both for a malformed record and for an id that cannot be resolved, so callers cannot
// tell these apart. The state is not looked at: an id comes back whatever the state is.
int32_t SharedData::GetInAppPurchaseId() {
    auto record = ReadPurchaseRecord();
    if (!record) return 0;
    if (prefs_detail::Trimmed(record->id)) {
        // A numeric id is returned directly and takes precedence over the lookup, which sees only
        // ids that did not parse as numbers.
        if (auto id = engine::ParseInt32(record->id)) return *id;
    }
    const std::shared_ptr<const ProductSkuLookup>& lookup = *s_skuLookup;
    if (lookup) {
        if (auto id = lookup->FindProductIdBySku(record->id)) return *id;
    }
    return 0;
}

// Replaces the previous lookup. Passing null removes it, and ids that are not numbers then resolve
// to 0.
void SharedData::SetProductSkuLookup(std::shared_ptr<const ProductSkuLookup> lookup) {
    *s_skuLookup = std::move(lookup);
}

void SharedData::Quit() {
    // Whatever the write gate held back must reach the disk before the end.
    PlayerPrefsManager::Instance().SaveAllForce();
    engine::World::Current().Quit();
}

}  // namespace game
