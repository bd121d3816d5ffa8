#pragma once
// The collection book's record: the customer kinds (ids of the customer
// table) the player has collected. Saved whole as one compact JSON text
// under "CollectedCustomer":
//   {"CollectedIllustratedBook":[{"id_":0,"is_completed_":true},{"id_":3,"is_completed_":true}]}
// Ids keep the order they were first collected; nothing is ever removed,
// and every flag is true. Ids the customer table does not know are kept:
// the book simply does not show them.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/lazy_singleton.hpp"
#include "engine/json/record.hpp"
#include "engine/text/ordered_map.hpp"
#include "game/core/player_prefs.hpp"

namespace game {

class IllustratedBookInventory : public engine::LazySingleton<IllustratedBookInventory> {
public:
    struct CompleteCustomerJsonObj {
        int32_t id_ = 0;
        bool is_completed_ = false;

        static constexpr auto JsonFields() {
            return std::tuple{engine::JsonField("id_", &CompleteCustomerJsonObj::id_),
                              engine::JsonField("is_completed_", &CompleteCustomerJsonObj::is_completed_)};
        }
    };
    struct CompleteCustomerListJsonObj {
        std::vector<CompleteCustomerJsonObj> CollectedIllustratedBook;

        static constexpr auto JsonFields() {
            return std::tuple{
                engine::JsonField("CollectedIllustratedBook", &CompleteCustomerListJsonObj::CollectedIllustratedBook)};
        }
    };

    // Collects every listed id, whatever its flag says, then saves.
    void Add(const std::vector<CompleteCustomerJsonObj>& listMat);
    // Collects one customer and saves; collecting it again changes nothing
    // but the (same) saved text.
    void Add(int32_t customer_id);
    bool is_colleceted(int32_t customer_id) const { return m_dic_collection.Contains(customer_id); }
    int32_t GetCollectedCount() const;

    // Drops the record; the next Instance() reloads it from the saved text.
    static void DataClear() { Drop(); }

    // The record as it is saved.
    std::string CreateListJsonString() const;
    // Collects every id of the saved text and saves again. A damaged text
    // starts the book empty; a damaged entry is left out; both are logged.
    void LoadFromPlayerPrefs();

private:
    friend class engine::LazySingleton<IllustratedBookInventory>;
    IllustratedBookInventory();

    void Save();

    engine::OrderedMap<int32_t, bool> m_dic_collection;
    std::shared_ptr<PlayerPrefsString> m_ppstrList;
};

}  // namespace game
