#include "game/ui/tab/tab_window.hpp"

namespace game {

void TabWindow::Open() {
    gameObject().SetActive(true);
    for (const auto& object : i_listEnableTogetherObject) {
        if (object) object->SetActive(true);
    }
    m_bOpen = true;
    OnOpen();
}

void TabWindow::Close() {
    m_bOpen = false;
    // Handles are re-read each step: a companion's tidy-up may destroy
    // another one.
    for (size_t i = 0; i < i_listEnableTogetherObject.size(); ++i) {
        engine::Ref<engine::GameObject> object = i_listEnableTogetherObject[i];
        if (!object) continue;
        if (auto* tidy = object->GetComponent<INeedOnPreDisabled>()) tidy->OnPreDisabled();
        if (object) object->SetActive(false);
    }
    gameObject().SetActive(false);
}

}  // namespace game
