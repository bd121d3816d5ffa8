#pragma once
// BarberResourceLoader: sits in the lobby scene and, when it is made,
// builds one inactive instance of every character costume, every customer
// model and every hair-material model, all in that frame and all children
// of its own object, so they live exactly as long as the lobby scene. The
// three maps then replace the model cache's character, customer and
// material maps. Every lobby visit builds fresh instances.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "game/core/resource_manager.hpp"

namespace game {

class BarberResourceLoader : public engine::Component {
public:
    using ModelMap = ResourceManager::ModelMap;

    // The latest loader made; a destroyed one reads as none.
    static inline engine::Ref<BarberResourceLoader> Instance;

    void LoadResources();
    void LoadCharacter();
    void LoadNPC();
    void LoadMaterials();

    const ModelMap& CharacterModels() const { return m_templateCharacterModelList; }
    const ModelMap& CustomerModels() const { return m_templateCustomerModelList; }
    const ModelMap& MaterialModels() const { return m_templateMaterialModelList; }

protected:
    void Awake() override;

private:
    // An inactive copy of the template at `folder` + `name` under this
    // object, or none (logged) when the name is unsafe or the template missing.
    engine::GameObject* MakeModel(std::string_view folder, std::string_view name, std::string_view what);

    ModelMap m_templateCharacterModelList;  // by costume key
    ModelMap m_templateCustomerModelList;   // by model name
    ModelMap m_templateMaterialModelList;   // by material id in decimal
};

}  // namespace game
