/*
 * Keeps typed preference values in step with the local store and the cloud data. The codecs turn a
 * value into store text and read it back from text or from a cloud variant, giving nothing when
 * the input does not fit. The prefs_detail helpers do the raw reads, writes and logging, and the
 * manager holds the list of containers and decides when they are written. Single saves wait until
 * Allow_UpdatePlayerPrefs has opened the gate, while SaveAllForce ignores it. CheckFirst and
 * ApplyCloudData handle the two special moments, a first run and a cloud load.
 */
#include "game/core/player_prefs.hpp"

#include <cmath>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/prefs/preference_store.hpp"
#include "engine/text/number.hpp"
#include "game/core/game_data_loader_flags.hpp"
#include "game/core/shared_data.hpp"

namespace game {

using prefs_detail::Trimmed;

namespace {

constexpr const char* kFirstRunKey = "FirstRun";
// Not valid UTF-8, so no stored text can equal it.
constexpr std::string_view kNoText = "\xff";

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Takes the variant's own integer reading first and falls back to a floating value only if nothing
// is lost by the cast.
template <class I>
std::optional<I> WholeNumber(const engine::Variant& v) {
    if constexpr (std::is_same_v<I, int32_t>) {
        if (auto i = v.AsInt32()) return i;
    } else {
        if (auto i = v.AsInt64()) return i;
    }
    // The cloud reader turns numbers past the 64-bit range into doubles;
    // accept only whole ones that fit.
    if (v.GetKind() == engine::Variant::Kind::Float || v.GetKind() == engine::Variant::Kind::Double) {
        double d = *v.AsDouble();
        // The upper bound is minus the minimum because the 64-bit maximum has no exact double and
        // rounds up to 2^63, which would overflow the cast. For int32_t, 2147483647.0 passes,
        // while 2147483648.0 and 12.5 do not.
        if (std::isfinite(d) && std::trunc(d) == d && d >= static_cast<double>(std::numeric_limits<I>::min()) &&
            d < -static_cast<double>(std::numeric_limits<I>::min())) {
            return static_cast<I>(d);
        }
    }
    return std::nullopt;
}

}  // namespace

// ---- codecs ------------------------------------------------------------------

std::string PlayerPrefsCodec<int32_t>::ToText(int32_t v) { return std::to_string(v); }
std::optional<int32_t> PlayerPrefsCodec<int32_t>::FromText(std::string_view text) {
    // Text with outer whitespace, such as " 5", is refused here whatever the parser would accept,
    // and so is empty text.
    if (!Trimmed(text)) return std::nullopt;
    return engine::ParseInt32(text);
}
std::optional<int32_t> PlayerPrefsCodec<int32_t>::FromVariant(const engine::Variant& v) {
    return WholeNumber<int32_t>(v);
}

std::string PlayerPrefsCodec<int64_t>::ToText(int64_t v) { return std::to_string(v); }
std::optional<int64_t> PlayerPrefsCodec<int64_t>::FromText(std::string_view text) {
    if (!Trimmed(text)) return std::nullopt;
    return engine::ParseInt64(text);
}
std::optional<int64_t> PlayerPrefsCodec<int64_t>::FromVariant(const engine::Variant& v) {
    return WholeNumber<int64_t>(v);
}

std::string PlayerPrefsCodec<float>::ToText(float v) { return engine::FormatFloat(v); }
std::optional<float> PlayerPrefsCodec<float>::FromText(std::string_view text) {
    if (!Trimmed(text)) return std::nullopt;
    return engine::ParseFloat(text);
}
std::optional<float> PlayerPrefsCodec<float>::FromVariant(const engine::Variant& v) { return v.AsFloat(); }

// Numbers and dates are turned into text, so a string value survives a cloud copy that holds it
// under another kind. Kinds not listed give nothing.
std::optional<std::string> PlayerPrefsCodec<std::string>::FromVariant(const engine::Variant& v) {
    using Kind = engine::Variant::Kind;
    switch (v.GetKind()) {
        case Kind::Text: return v.AsText();
        case Kind::Int32:
        // Both integer kinds are read through AsInt64, which has to widen a 32-bit value for this
        // to hold.
        case Kind::Int64: return std::to_string(*v.AsInt64());
        case Kind::Float: return engine::FormatFloat(*v.AsFloat());
        case Kind::Double: return engine::FormatDouble(*v.AsDouble());
        case Kind::Date: return v.AsDate()->ToString();
    }
    return std::nullopt;
}

// Dates are stored as the decimal text of their binary form; FromText reverses this and gives
// nothing for a number that is no valid date.
std::string PlayerPrefsCodec<engine::DateTime>::ToText(engine::DateTime v) { return std::to_string(v.ToBinary()); }
std::optional<engine::DateTime> PlayerPrefsCodec<engine::DateTime>::FromText(std::string_view text) {
    if (!Trimmed(text)) return std::nullopt;
    auto binary = engine::ParseInt64(text);
    if (!binary) return std::nullopt;
    return engine::DateTime::TryFromBinary(*binary);
}
// Returns the date in the kind the caller asks for. It accepts a date variant or a text that
// parses as one, and gives nothing for other input.
std::optional<engine::DateTime> PlayerPrefsCodec<engine::DateTime>::FromVariant(const engine::Variant& v,
                                                                                engine::DateTimeKind kind) {
    std::optional<engine::DateTime> d = v.AsDate();
    if (!d) {
        if (auto text = v.AsText()) d = engine::ParseDateTime(*text);
    }
    // Nothing to convert: either no date was read or its kind already matches.
    if (!d || d->Kind() == kind) return d;
    // A date without a zone is a wall-clock time: it keeps it. An unspecified
    // value has no kind to give and keeps what the cloud says.
    if (d->Kind() == engine::DateTimeKind::Unspecified) return engine::DateTime::SpecifyKind(*d, kind);
    switch (kind) {
        // A real conversion that moves the clock: at UTC+9, 09:00 Utc becomes 18:00 Local, whereas
        // an unspecified 09:00 has already left above as 09:00 Local.
        case engine::DateTimeKind::Local: return d->ToLocalTime();
        case engine::DateTimeKind::Utc: return d->ToUniversalTime();
        case engine::DateTimeKind::Unspecified: return d;
    }
    return d;
}

// ---- shared plumbing -------------------------------------------------------

namespace prefs_detail {

// The empty check comes first because front and back need at least one character.
bool Trimmed(std::string_view text) { return !text.empty() && !IsSpace(text.front()) && !IsSpace(text.back()); }

// Gives every stored entry as text, so callers need one parser only; an entry kept as the integer
// 3 comes back as "3". An absent key gives nothing.
std::optional<std::string> StoredText(std::string_view key) {
    auto& store = engine::PreferenceStore::Current();
    if (!store.HasKey(key)) return std::nullopt;
    // The key is known to exist, so getting the fallback back means the entry is not held as text.
    std::string text = store.GetString(key, kNoText);
    if (text == kNoText) return std::to_string(store.GetInt(key));  // kept as an integer
    return text;
}

// A null result has two meanings, and cloudLoad tells them apart: false when the cloud is not the
// source at all, true when it is but has no such entry.
const engine::Variant* CloudEntry(std::string_view key, bool& cloudLoad) {
    SharedData* shared = SharedData::Instance.Get();
    cloudLoad = shared && shared->isCloudLoad;
    return cloudLoad ? shared->GetLocalDataKey(key) : nullptr;
}

void Mirror(const std::string& key, engine::Variant value) {
    if (SharedData* shared = SharedData::Instance.Get()) {
        shared->SetLocalData(key, std::move(value));
    } else {
        engine::Log::Error("PlayerPrefs: no SharedData, \"" + key + "\" is not mirrored into the cloud data");
    }
}

// Only sets the text and reports whether it was taken; Save is left to the manager, which calls it
// once after writing.
bool StoreText(const std::string& key, const std::string& text) {
    if (engine::PreferenceStore::Current().SetString(key, text)) return true;
    engine::Log::Error("PlayerPrefs: \"" + key +
                       "\" is not saved, the store refused its text; the store and the cloud copy keep their "
                       "earlier value");
    return false;
}

void LogUnreadable(std::string_view key, std::string_view typeName, std::string_view where) {
    engine::Log::Error("PlayerPrefs: the " + std::string(where) + " value of \"" + std::string(key) +
                       "\" is not a valid " + std::string(typeName) + "; the default is used");
}

// The manager's list shares ownership, so a registered value stays alive while it is listed, even
// if its creator lets go.
void Register(std::shared_ptr<PlayerPrefsContainer> value) {
    PlayerPrefsManager::Instance().AddPlayerPrefsContainer(std::move(value));
}

}  // namespace prefs_detail

// ---- container ------------------------------------------------------------

void PlayerPrefsContainer::SaveToPlayerPrefs() {
    // Marked before the save is tried: with the gate closed SaveOne returns at once, and the value
    // has to wait for a later SaveAllForce.
    SetDirty();
    PlayerPrefsManager::Instance().SaveOne(*this);
}

// ---- manager --------------------------------------------------------------

PlayerPrefsManager::PlayerPrefsManager() { SaveAllForce(); }

void PlayerPrefsManager::AddPlayerPrefsContainer(std::shared_ptr<PlayerPrefsContainer> value) {
    // Null is dropped here because the loops over the list dereference each entry without a check.
    if (value) m_listPlayerPrefsContainer.push_back(std::move(value));
}

void PlayerPrefsManager::SaveOne(PlayerPrefsContainer& value) {
    // The gate covers this path only.
    if (!m_bAllow_UpdatePlayerPrefs) return;
    value.SetPlayerPrefsValue();
    engine::PreferenceStore::Current().Save();
}

void PlayerPrefsManager::SaveAllForce() {
    // By index and by copy: the list must stay walkable even if writing a
    // value ends up creating another one.
    for (size_t i = 0; i < m_listPlayerPrefsContainer.size(); ++i) {
        std::shared_ptr<PlayerPrefsContainer> value = m_listPlayerPrefsContainer[i];
        value->SetPlayerPrefsValue();
    }
    // One Save after the loop covers all values.
    engine::PreferenceStore::Current().Save();
}

void PlayerPrefsManager::Allow_UpdatePlayerPrefs(bool bFlush) {
    // Values changed while the gate was closed have not been written by SaveOne; bFlush writes
    // them now instead of at the next forced save.
    m_bAllow_UpdatePlayerPrefs = true;
    if (bFlush) SaveAllForce();
}

// Reads the first-run mark and, if it is 0, wipes the store and sets the mark to 1. On a new
// install the key is absent, the default 0 applies and the wipe runs; with a mark of 1 the method
// returns early and deletes nothing.
void PlayerPrefsManager::CheckFirst() {
    // A "FirstRun" that is there but unreadable belongs to a store that has
    // been used: count it as 1 so that a damaged store is never wiped.
    bool cloudLoad = false;
    const engine::Variant* cloud = prefs_detail::CloudEntry(kFirstRunKey, cloudLoad);
    bool broken = false;
    if (cloudLoad) {
        // Only an entry that exists and cannot be read counts as broken. During a cloud load the
        // store's own text is not looked at.
        broken = cloud && !PlayerPrefsCodec<int32_t>::FromVariant(*cloud);
    } else if (auto text = prefs_detail::StoredText(kFirstRunKey)) {
        broken = !PlayerPrefsCodec<int32_t>::FromText(*text);
    }
    // The default carries the decision: an unreadable "abc" falls back to 1 and leaves before
    // DeleteAll.
    m_ppnFirstRun = PlayerPrefsInteger::Create(kFirstRunKey, broken ? 1 : 0);
    if (m_ppnFirstRun->Value() != 0) return;

    auto& store = engine::PreferenceStore::Current();
    store.DeleteAll();
    store.Save();
    // Written after the wipe, which would otherwise delete the mark too.
    store.SetString(kFirstRunKey, "1");
    // Through the typed value too, so the cloud copy never carries a 0 that
    // would wipe the store again after a cloud load.
    m_ppnFirstRun->SetValue(1);
    engine::Log::Error("First Run!!!");
    // Set on the wipe path alone, so a launch that finds a nonzero mark leaves the flag as it is.
    GameDataLoaderFlags::Current().is_launched_first_time_ = true;
}

// Replaces the cloud data and brings the listed values in line with it, in strict order: data
// first, then each value, then the notifications, then the store. Without SharedData nothing is
// changed.
void PlayerPrefsManager::ApplyCloudData(engine::VariantDictionary loaded) {
    SharedData* shared = SharedData::Instance.Get();
    if (!shared) {
        engine::Log::Error("PlayerPrefs: no SharedData, the cloud data is not applied");
        return;
    }
    shared->SetLocalDatas(std::move(loaded));
    // By index: as in SaveAllForce, the list must stay walkable.
    for (size_t i = 0; i < m_listPlayerPrefsContainer.size(); ++i) {
        std::shared_ptr<PlayerPrefsContainer> value = m_listPlayerPrefsContainer[i];
        // The first-run mark describes this device's store, so a cloud 0 must not replace it.
        if (value->Key() == kFirstRunKey) continue;
        // The pointer can be null when the loaded data lacks the key, so ReloadFromCloud has to
        // cope with that.
        value->ReloadFromCloud(shared->GetLocalDataKey(value->Key()));
    }
    // Only now, so an owner that rebuilds reads loaded values only.
    for (size_t i = 0; i < m_listPlayerPrefsContainer.size(); ++i) {
        std::shared_ptr<PlayerPrefsContainer> value = m_listPlayerPrefsContainer[i];
        value->OnCloudReloaded.Raise();
    }
    // With the gate closed the reloaded values are not written here; a later forced save does
    // that.
    if (m_bAllow_UpdatePlayerPrefs) SaveAllForce();
}

bool PlayerPrefsManager::HasKey(std::string_view key) const { return engine::PreferenceStore::Current().HasKey(key); }

std::string PlayerPrefsManager::GetString(std::string_view key, std::string_view fallback) const {
    auto text = prefs_detail::StoredText(key);
    return text ? *text : std::string(fallback);
}

// Goes straight to the store: it neither mirrors into the cloud data, nor updates a typed value of
// the same key, nor calls Save. SetInt and SetFloat work the same way.
void PlayerPrefsManager::SetString(std::string_view key, std::string_view value) {
    engine::PreferenceStore::Current().SetString(key, value);
}

// An absent key gives the fallback silently, while text that is there but unreadable is logged
// first. GetFloat and GetBool follow the same rule.
int32_t PlayerPrefsManager::GetInt(std::string_view key, int32_t fallback) const {
    auto text = prefs_detail::StoredText(key);
    if (!text) return fallback;
    if (auto v = PlayerPrefsCodec<int32_t>::FromText(*text)) return *v;
    prefs_detail::LogUnreadable(key, "integer", "store");
    return fallback;
}

float PlayerPrefsManager::GetFloat(std::string_view key, float fallback) const {
    auto text = prefs_detail::StoredText(key);
    if (!text) return fallback;
    if (auto v = PlayerPrefsCodec<float>::FromText(*text)) return *v;
    prefs_detail::LogUnreadable(key, "float", "store");
    return fallback;
}

bool PlayerPrefsManager::GetBool(std::string_view key, bool fallback) const {
    auto text = prefs_detail::StoredText(key);
    if (!text) return fallback;
    // Booleans are kept as integers: "0" is false and "2" is true, but the word "true" is
    // unreadable and gives the fallback.
    if (auto v = PlayerPrefsCodec<int32_t>::FromText(*text)) return *v != 0;
    prefs_detail::LogUnreadable(key, "integer", "store");
    return fallback;
}

void PlayerPrefsManager::SetInt(std::string_view key, int32_t value) {
    // Stored as codec text, the form GetInt parses.
    engine::PreferenceStore::Current().SetString(key, PlayerPrefsCodec<int32_t>::ToText(value));
}

void PlayerPrefsManager::SetFloat(std::string_view key, float value) {
    engine::PreferenceStore::Current().SetString(key, PlayerPrefsCodec<float>::ToText(value));
}

// ---- save on pause and quit -------------------------------------------------

void PlayerPrefsSaveManager::OnApplicationPause(bool) { PlayerPrefsManager::Instance().SaveAllForce(); }
// Pause and quit both use the forced save, so values are written even while the gate is closed.
// The pause handler ignores its argument and therefore saves on resume as well.
void PlayerPrefsSaveManager::OnApplicationQuit() { PlayerPrefsManager::Instance().SaveAllForce(); }

}  // namespace game
