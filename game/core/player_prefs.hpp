#pragma once
// Typed preference values and their registry.
//
// A typed value is bound to one key of the world's preference store. It is
// read once when made (from the store, or from the cloud dictionary while a
// cloud load is in effect), kept in memory, and written back as text on every
// change. Writes go through the registry's write gate: while it is closed a
// change only marks the value dirty, and the next flush writes it.
//
// Every written value is also mirrored into SharedData's cloud dictionary.
// Applying a cloud load (PlayerPrefsManager::ApplyCloudData) sets every live
// value from the loaded dictionary, so no owner that outlives the soft
// restart writes a pre-load value over the loaded one.
// Texts are in one fixed form whatever the locale: integers in decimal,
// floats as the shortest text that reads back to the same float, dates as
// their 64-bit binary form in decimal.
//
// The registry owns its values together with their owners, so a value whose
// owner is dropped (the soft restart) stays valid and registered.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/lazy_singleton.hpp"
#include "engine/datetime/datetime.hpp"
#include "engine/event/event.hpp"
#include "engine/json/variant_dictionary.hpp"

namespace game {

class PlayerPrefsContainer {
public:
    virtual ~PlayerPrefsContainer() = default;
    PlayerPrefsContainer(const PlayerPrefsContainer&) = delete;
    PlayerPrefsContainer& operator=(const PlayerPrefsContainer&) = delete;

    const std::string& Key() const { return m_strKey; }

    // Marks the value dirty and hands it to the registry, which writes it now
    // when the gate is open.
    void SaveToPlayerPrefs();
    // Writes the value (store and cloud mirror) when dirty, then clears the
    // flag. Does not save the store. Text the store refuses (not UTF-8) is
    // logged and goes into neither, so the two keep agreeing.
    virtual void SetPlayerPrefsValue() = 0;
    // Takes the value of a cloud load: `entry` converted, or the default when
    // there is none or it does not convert; marks the value dirty.
    virtual void ReloadFromCloud(const engine::Variant* entry) = 0;
    // Raised once a cloud load has set every live value: an owner that keeps
    // state built from this value (a parsed list) rebuilds it here, so it
    // cannot write its pre-load state back later.
    engine::Event<> OnCloudReloaded;

    bool IsDirty() const { return m_bDirty; }
    void SetDirty() { m_bDirty = true; }
    void ResetDirty() { m_bDirty = false; }

protected:
    explicit PlayerPrefsContainer(std::string key) : m_strKey(std::move(key)) {}

    std::string m_strKey;
    bool m_bDirty = false;
};

// How each value type is written, read and mirrored.
template <class T>
struct PlayerPrefsCodec;

template <>
struct PlayerPrefsCodec<int32_t> {
    static constexpr const char* kTypeName = "integer";
    static std::string ToText(int32_t v);
    static std::optional<int32_t> FromText(std::string_view text);
    static std::optional<int32_t> FromVariant(const engine::Variant& v);
    static engine::Variant ToVariant(int32_t v) { return engine::Variant(v); }
};
template <>
struct PlayerPrefsCodec<int64_t> {
    static constexpr const char* kTypeName = "long";
    static std::string ToText(int64_t v);
    static std::optional<int64_t> FromText(std::string_view text);
    static std::optional<int64_t> FromVariant(const engine::Variant& v);
    static engine::Variant ToVariant(int64_t v) { return engine::Variant(v); }
};
template <>
struct PlayerPrefsCodec<float> {
    static constexpr const char* kTypeName = "float";
    static std::string ToText(float v);
    static std::optional<float> FromText(std::string_view text);
    static std::optional<float> FromVariant(const engine::Variant& v);
    static engine::Variant ToVariant(float v) { return engine::Variant(v); }
};
template <>
struct PlayerPrefsCodec<std::string> {
    static constexpr const char* kTypeName = "string";
    static std::string ToText(const std::string& v) { return v; }
    static std::optional<std::string> FromText(std::string_view text) { return std::string(text); }
    static std::optional<std::string> FromVariant(const engine::Variant& v);
    static engine::Variant ToVariant(const std::string& v) { return engine::Variant(v); }
};
template <>
struct PlayerPrefsCodec<engine::DateTime> {
    static constexpr const char* kTypeName = "date";
    static std::string ToText(engine::DateTime v);
    static std::optional<engine::DateTime> FromText(std::string_view text);
    // The cloud copy keeps the instant but not always the kind (a local date
    // travels as universal text), so the date takes `kind`, the one its typed
    // value holds: a local value stays local in memory and in the store.
    static std::optional<engine::DateTime> FromVariant(const engine::Variant& v, engine::DateTimeKind kind);
    static engine::Variant ToVariant(engine::DateTime v) { return engine::Variant(v); }
};

namespace prefs_detail {
// Where a new value's initial value came from.
enum class Origin { Default, Store, Cloud };
// The stored text of a key (an integer stored directly reads as its decimal
// text); none when the key is absent.
std::optional<std::string> StoredText(std::string_view key);
// The cloud dictionary's entry, when a cloud load is in effect; otherwise
// none. `cloudLoad` tells which source applies.
const engine::Variant* CloudEntry(std::string_view key, bool& cloudLoad);
void Mirror(const std::string& key, engine::Variant value);
// False, with an error line, when the store refuses the text.
bool StoreText(const std::string& key, const std::string& text);
void LogUnreadable(std::string_view key, std::string_view typeName, std::string_view where);
void Register(std::shared_ptr<PlayerPrefsContainer> value);
// Non-empty, without white space at either end (our own texts never have it).
bool Trimmed(std::string_view text);
}  // namespace prefs_detail

template <class T>
class TypedPlayerPrefs final : public PlayerPrefsContainer {
    using Codec = PlayerPrefsCodec<T>;
    struct Private {};

public:
    TypedPlayerPrefs(Private, std::string key, T defaultValue)
        : PlayerPrefsContainer(std::move(key)), m_default(std::move(defaultValue)) {
        Construct();
    }

    // Makes the value for `key`, writes it back and registers it.
    static std::shared_ptr<TypedPlayerPrefs> Create(std::string key, T defaultValue) {
        auto made = std::make_shared<TypedPlayerPrefs>(Private{}, std::move(key), std::move(defaultValue));
        prefs_detail::Register(made);
        return made;
    }

    const T& Value() const { return m_value; }
    void SetValue(T value) {
        m_value = std::move(value);
        SaveToPlayerPrefs();
    }
    // For owners that change the field and then call SaveToPlayerPrefs.
    T& MutableValue() { return m_value; }

    void SetPlayerPrefsValue() override {
        if (!IsDirty()) return;
        // Cleared also on a refusal: the same text would be refused again.
        ResetDirty();
        // The store first: what it refuses must not reach the cloud copy.
        if (!prefs_detail::StoreText(m_strKey, Codec::ToText(m_value))) return;
        prefs_detail::Mirror(m_strKey, Codec::ToVariant(m_value));
    }

    void ReloadFromCloud(const engine::Variant* entry) override {
        m_value = FromCloud(entry, m_value).value_or(m_default);
        SetDirty();
    }

private:
    // `entry` converted for a value that now holds `like`; none (logged when
    // there is an entry) when it does not convert.
    std::optional<T> FromCloud(const engine::Variant* entry, const T& like) const {
        if (!entry) return std::nullopt;
        std::optional<T> v;
        if constexpr (std::is_same_v<T, engine::DateTime>) {
            v = Codec::FromVariant(*entry, like.Kind());
        } else {
            v = Codec::FromVariant(*entry);
        }
        if (!v) prefs_detail::LogUnreadable(m_strKey, Codec::kTypeName, "cloud dictionary");
        return v;
    }

    void Construct() {
        bool cloudLoad = false;
        const engine::Variant* cloud = prefs_detail::CloudEntry(m_strKey, cloudLoad);
        prefs_detail::Origin origin = prefs_detail::Origin::Default;
        m_value = m_default;
        if (cloudLoad) {
            if (auto v = FromCloud(cloud, m_default)) {
                m_value = std::move(*v);
                origin = prefs_detail::Origin::Cloud;
            }
        } else if (auto text = prefs_detail::StoredText(m_strKey)) {
            if (auto v = Codec::FromText(*text)) {
                m_value = std::move(*v);
                origin = prefs_detail::Origin::Store;
            } else {
                prefs_detail::LogUnreadable(m_strKey, Codec::kTypeName, "store");
            }
        }
        if constexpr (std::is_same_v<T, engine::DateTime>) {
            // A stored date is not rewritten, but it goes into the cloud
            // copy now so that an untouched date is part of a cloud save.
            if (origin == prefs_detail::Origin::Store) {
                prefs_detail::Mirror(m_strKey, Codec::ToVariant(m_value));
                return;
            }
        }
        SaveToPlayerPrefs();
    }

    // What a missing or unreadable entry gives, also on a later cloud load.
    T m_default;
    T m_value{};
};

using PlayerPrefsInteger = TypedPlayerPrefs<int32_t>;
using PlayerPrefsLong = TypedPlayerPrefs<int64_t>;
using PlayerPrefsFloat = TypedPlayerPrefs<float>;
using PlayerPrefsString = TypedPlayerPrefs<std::string>;
using PlayerPrefsDateTime = TypedPlayerPrefs<engine::DateTime>;

class PlayerPrefsManager : public engine::LazySingleton<PlayerPrefsManager> {
public:
    void AddPlayerPrefsContainer(std::shared_ptr<PlayerPrefsContainer> value);
    // Writes the value and saves the store when the gate is open.
    void SaveOne(PlayerPrefsContainer& value);
    // Writes every dirty value in creation order and saves the store,
    // whatever the gate.
    void SaveAllForce();

    void Inhibit_UpdatePlayerPrefs() { m_bAllow_UpdatePlayerPrefs = false; }
    void Allow_UpdatePlayerPrefs(bool bFlush);
    bool IsAllow_UpdatePlayerPrefs() const { return m_bAllow_UpdatePlayerPrefs; }

    // On a first launch (stored "FirstRun" 0 or absent) wipes the store and
    // marks the launch as the first one.
    void CheckFirst();

    // A successful cloud load: `loaded` becomes SharedData's cloud
    // dictionary and every registered value takes its entry (or its default),
    // then all are written when the gate is open, or at the next flush.
    // "FirstRun" is left to the next first-run check, which reads it from the
    // dictionary; writing a loaded 0 into the store now would make a start
    // after a kill wipe the store.
    void ApplyCloudData(engine::VariantDictionary loaded);

    // Direct store access: no typed value, no gate, no cloud mirror.
    bool HasKey(std::string_view key) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    void SetString(std::string_view key, std::string_view value);
    int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    bool GetBool(std::string_view key, bool fallback = false) const;
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);

    size_t RegisteredCount() const { return m_listPlayerPrefsContainer.size(); }
    const std::shared_ptr<PlayerPrefsInteger>& FirstRun() const { return m_ppnFirstRun; }

private:
    friend class engine::LazySingleton<PlayerPrefsManager>;
    PlayerPrefsManager();

    std::vector<std::shared_ptr<PlayerPrefsContainer>> m_listPlayerPrefsContainer;
    bool m_bAllow_UpdatePlayerPrefs = true;
    std::shared_ptr<PlayerPrefsInteger> m_ppnFirstRun;
};

// Flushes every preference when the application is paused, resumed or quits.
// Lives on an object kept for the whole process.
class PlayerPrefsSaveManager : public engine::Behaviour {
protected:
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
};

}  // namespace game
