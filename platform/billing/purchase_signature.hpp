#pragma once
// The store signs each purchase's receipt with its private key; the game
// checks that signature with the store's public key before it trusts the
// purchase. The scheme is RSA with SHA-256 and PKCS #1 v1.5 padding, the
// one real stores use (with their own key encodings), done by OpenSSL.
//
// Key text: "<exponent hex>:<modulus hex>", for example "10001:c0ffee...".
// Signature text: the signature in hex, as long as the modulus.
// Neither check logs the receipt, its signature or its token.

#include <string>
#include <string_view>

#include "platform/billing/billing.hpp"

namespace platform {

// True when `signatureHex` is a valid signature of `receipt` under the key.
// A key or signature that cannot be read is no valid signature.
bool VerifyReceiptSignature(std::string_view receipt, std::string_view signatureHex, std::string_view publicKey);

// Whether `purchase` can be trusted: its receipt is signed by the key and
// names the purchase's order id, SKU, token and state. False gives the
// reason in `why` (never a secret).
bool CheckPurchaseSignature(const Purchase& purchase, std::string_view publicKey, std::string* why);

// The purchase state as a receipt's "purchaseState" writes it.
int ReceiptStateCode(PurchaseState state);

// True when the text reads as a public key of a usable size.
bool IsReadablePublicKey(std::string_view publicKey);

// The key pair the fake store signs with. Tests and the desktop build only:
// its private half is public knowledge.
std::string_view FakeStorePublicKey();
// The receipt signed with the fake store's private key.
std::string FakeStoreSign(std::string_view receipt);

}  // namespace platform
