/*
 * Shows a popup whose country rows are built on the first opening and kept for later ones. Opening
 * puts the popup on the back-key stack, activates it and asks the list to build itself. The list
 * clones the row template once per country, hands the clone to the scroll panel and then fills it
 * with that country's data. The close button and the back key both end in Country::Close.
 */
#include "game/ui/settings/country_popup.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/instantiate.hpp"
#include "game/data/country_data_manager.hpp"
#include "game/ui/popup/sprite_tables.hpp"

namespace game {

// --- CountryItem -------------------------------------------------------------

void CountryItem::SetData(const CountryData& data, bool isOddRow) {
    // A copy, so OnClick does not depend on the table the row was filled from.
    m_objCountryData = data;
    std::string flag;
    if (const FlagSprite* flags = FlagSprite::Instance.Get()) {
        if (SpritePtr sprite = flags->GetFlag(data.Code.value_or(""))) flag = sprite->name;
    }
    // Assigned even when no flag was found, so the row does not keep the sprite name of its
    // template.
    if (engine::Image* image = i_imgFlag.Get()) image->sprite = flag;
    if (engine::Text* text = i_txtCountryName.Get()) text->text = data.Name.value_or("");
    if (engine::Image* background = i_imgBackground.Get()) background->color = isOddRow ? kWhite : kCyan;
}

void CountryItem::OnClick() {
    engine::Log::Info(m_objCountryData ? m_objCountryData->Name.value_or("") : std::string());
}

// --- CountryList -------------------------------------------------------------

void CountryList::Init() {
    if (!m_bInit) SetData();
}

void CountryList::SetData() {
    // Set before the checks below, so Init counts a build that stops early as done; calling
    // SetData directly builds again.
    m_bInit = true;
    VScrollPanelManager* panel = i_objCountryListPanel.Get();
    if (!panel) {
        engine::Log::Error("CountryList: no scroll panel; the list stays empty");
        return;
    }
    // Emptied first, so a return at one of the next checks leaves no rows from an earlier build.
    panel->RemoveAll();
    const engine::GameObject* rowTemplate = i_objCountryItem.Get();
    if (!rowTemplate) {
        engine::Log::Error("CountryList: no row template; the list stays empty");
        return;
    }
    const auto& countries = CountryDataManager::Instance().CountryDataArray();
    if (!countries) {
        engine::Log::Warning("CountryList: the country table is not loaded; the list stays empty");
        return;
    }
    for (size_t i = 0; i < countries->size(); ++i) {
        // The clone starts under the list itself; AddItem then moves it under the grid and resets
        // its position and scale.
        engine::GameObject* row = engine::Instantiate(*rowTemplate, &transform());
        panel->AddItem(row);
        if (CountryItem* item = row->GetComponent<CountryItem>()) {
            // Index 0 passes false and gets the cyan background, index 1 passes true and gets
            // white, and so on in turn.
            item->SetData((*countries)[i], i % 2 == 1);
        } else {
            engine::Log::Error("CountryList: the row template has no CountryItem");
        }
    }
}

// --- Country -----------------------------------------------------------------

void Country::Open() {
    if (BackButtonHandler* handler = BackButtonHandler::Instance.Get()) {
        handler->Push(this, false);
    } else {
        engine::Log::Warning("Country: no back-key handler; the list opens without the back key");
    }
    gameObject().SetActive(true);
    if (CountryList* list = i_objCountryList.Get()) {
        list->Init();
    } else {
        engine::Log::Error("Country: no country list");
    }
}

void Country::Close() {
    BackButtonHandler* handler = BackButtonHandler::Instance.Get();
    // A popup opened without a handler, or closed already, is not on the stack, so Pop is called
    // only after this check.
    if (handler && handler->Contains(this)) handler->Pop(this);
    gameObject().SetActive(false);
}

}  // namespace game
