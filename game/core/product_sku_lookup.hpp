#pragma once
// Finds a product id by its store SKU. The product catalogue implements it;
// until it is installed every lookup answers none.

#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

class ProductSkuLookup {
public:
    virtual ~ProductSkuLookup() = default;
    virtual std::optional<int32_t> FindProductIdBySku(std::string_view sku) const = 0;
};

class NoProductSkuLookup final : public ProductSkuLookup {
public:
    std::optional<int32_t> FindProductIdBySku(std::string_view) const override { return std::nullopt; }
};

}  // namespace game
