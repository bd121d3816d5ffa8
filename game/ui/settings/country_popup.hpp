#pragma once
// The country list with flags: Country (the popup), CountryList (its rows,
// built once per popup object) and CountryItem (one row).
// The rows go into the vertical scroll panel of the popup.

#include <optional>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/message/message.hpp"
#include "engine/scene/cloneable.hpp"
#include "engine/ui/graphic.hpp"
#include "game/data/tables/name_tables.hpp"
#include "game/ui/popup/back_button_handler.hpp"
#include "game/ui/popup/v_scroll_panel_manager.hpp"

namespace game {

class CountryItem : public engine::Cloneable<CountryItem> {
    ENGINE_HANDLERS(CountryItem, engine::Behaviour, table) { table.Add("OnClick", &CountryItem::OnClick); }

public:
    static inline const engine::Color kCyan = engine::Color(186.0f / 255.0f, 244.0f / 255.0f, 244.0f / 255.0f, 1.0f);
    static inline const engine::Color kWhite = engine::Color(1.0f, 1.0f, 1.0f, 1.0f);

    engine::Ref<engine::Image> i_imgFlag;
    engine::Ref<engine::Text> i_txtCountryName;
    engine::Ref<engine::Image> i_imgBackground;

    void SetData(const CountryData& data, bool isOddRow);
    // Writes the country's name to the log.
    void OnClick();

    const std::optional<CountryData>& Data() const { return m_objCountryData; }

    void VisitReferences(engine::ReferenceVisitor& v) override {
        v(i_imgFlag);
        v(i_txtCountryName);
        v(i_imgBackground);
    }

private:
    std::optional<CountryData> m_objCountryData;
};

class CountryList : public engine::Behaviour {
public:
    // Scene data: the panel the rows go into and the row template.
    engine::Ref<VScrollPanelManager> i_objCountryListPanel;
    engine::Ref<engine::GameObject> i_objCountryItem;

    // The one-time build.
    void Init();
    // Empties the panel and adds one row per country, in table order.
    void SetData();
    bool IsInit() const { return m_bInit; }

private:
    bool m_bInit = false;
};

class Country : public engine::Behaviour, public BackButtonHandler::IBackButtonReceiver {
    ENGINE_HANDLERS(Country, engine::Behaviour, table) {
        table.Add("Open", &Country::Open);
        table.Add("OnClick_Close", &Country::OnClick_Close);
    }

public:
    engine::Ref<CountryList> i_objCountryList;
    // Scene data the code never fills.
    engine::Ref<engine::Image> i_imgMyCountryFlag;
    engine::Ref<engine::Text> i_txtMyCountryName;

    void Open();
    void Close();
    void OnClick_Close() { Close(); }
    void OnClick_BackButton() override { Close(); }
};

}  // namespace game
