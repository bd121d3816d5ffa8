#pragma once
// SharedData: the object every scene reaches and that survives scene loads.
// Global flags, the next run's theme, pattern and event, the seated barber
// guests, the cloud-save dictionary that typed preferences mirror into, and
// five keys kept directly in the preference store (never mirrored, so never
// in the cloud save).
//
// The first instance stays the one in use; a later one (the boot scene loaded
// again) fills its own fields and goes away with its scene.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/json/variant_dictionary.hpp"
#include "engine/text/ordered_map.hpp"
#include "game/core/event_type.hpp"
#include "game/core/guest_spot.hpp"
#include "game/core/pattern_type.hpp"
#include "game/core/product_sku_lookup.hpp"
#include "game/core/thema_type.hpp"

namespace platform {
class DeviceInfo;
class Application;
}  // namespace platform

namespace game {

class SharedData : public engine::Component {
public:
    enum class InAppPurchaseState : int32_t { None = -1, PurchaseSuccess = 0, SaveSuccess = 1 };
    using EventType = game::EventType;

    static inline engine::Ref<SharedData> Instance;

    // Process-wide fields (memory only).
    bool isPlatformLogin = false;
    bool isRestart = false;
    std::string currentMCC;
    bool isGDPRCountry = false;
    bool isInApp = false;
    bool isCloudLoad = false;
    std::string versionInfo;
    ThemaType currentThemeType = ThemaType::BakeryTown;
    PatternType currentPatternType = PatternType::VeryEasy;
    EventType currentEventType = EventType::None;
    engine::OrderedMap<GuestSpot, CustomerDataRef> sitGuestDats;

    // True unless the device reports the internet as not reachable.
    bool isOnline() const;
    // The device asked by isOnline; none means online.
    void SetDeviceInfo(std::shared_ptr<const platform::DeviceInfo> device) { m_device = std::move(device); }
    const std::shared_ptr<const platform::DeviceInfo>& DeviceInfo() const { return m_device; }

    // The cloud-save dictionary.
    void SetLocalData(std::string_view key, engine::Variant value);
    const engine::Variant* GetLocalDataKey(std::string_view key) const;
    void RemoveLocalDataKey(std::string_view key);
    void ClearLocalData();
    const engine::VariantDictionary& localDatas() const { return m_localDatas; }
    void SetLocalDatas(engine::VariantDictionary datas) { m_localDatas = std::move(datas); }

    // Keys kept directly in the store. Getters read the store every time;
    // setters write it without saving.
    static bool isGDPRAgreed();
    static void SetGDPRAgreed(bool agreed);
    static bool isTermsOfUseAgreed();
    static void SetTermsOfUseAgreed(bool agreed);
    static int32_t reviewGamePlayCount();
    static void SetReviewGamePlayCount(int32_t count);
    static bool isReviewOpen();
    static void SetReviewOpen(bool open);
    static std::string inAppPurchaseState();
    static void SetInAppPurchaseState(std::string_view record);
    // Writes the record as "{id};{state}".
    static void SetInAppPurchaseState(int32_t productId, InAppPurchaseState state);

    static InAppPurchaseState GetInAppPurchaseState();
    static int32_t GetInAppPurchaseId();
    // The catalogue that maps a store SKU to a product id; none installed
    // answers none.
    static void SetProductSkuLookup(std::shared_ptr<const ProductSkuLookup> lookup);

    // Flushes every preference, then ends the application.
    static void Quit();

    static constexpr const char* kBuildInfoResource = "buildinfo";

protected:
    void Awake() override;

private:
    engine::VariantDictionary m_localDatas;
    std::shared_ptr<const platform::DeviceInfo> m_device;
};

}  // namespace game
