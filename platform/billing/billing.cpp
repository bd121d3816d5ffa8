/*
 * Gives billing responses and purchase states fixed lowercase names. Both functions return string
 * literals, so the pointers stay valid for the whole run and the caller frees nothing.
 */
#include "platform/billing/billing.hpp"

namespace platform {

const char* BillingResponseName(BillingResponse response) {
    switch (response) {
        case BillingResponse::Ok: return "ok";
        case BillingResponse::UserCanceled: return "user-canceled";
        case BillingResponse::ServiceUnavailable: return "service-unavailable";
        case BillingResponse::BillingUnavailable: return "billing-unavailable";
        case BillingResponse::ItemUnavailable: return "item-unavailable";
        case BillingResponse::DeveloperError: return "developer-error";
        case BillingResponse::Error: return "error";
        case BillingResponse::ItemAlreadyOwned: return "item-already-owned";
        case BillingResponse::ItemNotOwned: return "item-not-owned";
        case BillingResponse::ServiceDisconnected: return "service-disconnected";
    }
    // Reached only by a number outside the enum, for instance one cast from an integer. With no
    // default label, a compiler can warn when a new enumerator lacks its case.
    return "?";
}

const char* PurchaseStateName(PurchaseState state) {
    switch (state) {
        case PurchaseState::Unspecified: return "unspecified";
        case PurchaseState::Purchased: return "purchased";
        case PurchaseState::Pending: return "pending";
    }
    return "?";
}

}  // namespace platform
