#pragma once
// Language start-up: picks the language (the saved choice, else the
// device's) and fills the phrase store with every language.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/routine/routine.hpp"
#include "engine/scene/cloneable.hpp"

namespace platform {
class DeviceInfo;
}

namespace game {

class LocalizeInitializer : public engine::Cloneable<LocalizeInitializer> {
public:
    // The chosen language name, once the start-up has run.
    std::string language;

    // The device asked when no language is saved; none counts as a failed
    // locale query.
    void SetDeviceInfo(std::shared_ptr<const platform::DeviceInfo> device) { m_device = std::move(device); }
    // Told the chosen language once the component's start-up has run.
    void SetOnStartedUp(std::function<void(const std::string& language)> done) { m_onStartedUp = std::move(done); }

    // The whole start-up at once, for starts that have no loading scene.
    // Returns the language that became current.
    static std::string StartUp(const platform::DeviceInfo* device);

    // The device's language name from its locale ("en" when the query fails).
    static std::string GetLocalLanguage(const platform::DeviceInfo* device);
    // A language code to a language name, ignoring case; "English" for any
    // code not listed.
    static std::string GetStringByLanguage(std::string_view code);

    void VisitReferences(engine::ReferenceVisitor&) override {}

protected:
    void Start() override;

private:
    engine::Routine Init();

    std::shared_ptr<const platform::DeviceInfo> m_device;
    std::function<void(const std::string&)> m_onStartedUp;
    engine::RoutineHandle m_init;
};

}  // namespace game
