/*
 * Pins the cipher helper on three levels: raw bytes against known results, text through Base64 and
 * back, and refusal of bad keys or input. EncryptRC4 ciphers the text and then writes Base64;
 * DecryptRC4 undoes the two steps in reverse and returns no value when one fails. The forms
 * without a key argument use one set beforehand through SetDefaultKey, which is shared by the
 * whole class.
 */
#include "game/services/rc4_crypt.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/text/encoding.hpp"
#include "platform/config/program_config.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using game::RC4Crypt;

// A literal passed here ends at its first zero byte, so test data with a zero inside needs a
// string_view of explicit length.
std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    // Two digits and the terminating zero. The format pads, so 0x0A gives "0A" and nine bytes
    // always give eighteen characters.
    char two[3];
    for (uint8_t b : bytes) {
        std::snprintf(two, sizeof two, "%02X", b);
        out += two;
    }
    return out;
}

class RC4CryptTest : public testing_support::WorldTest {
protected:
    bool AnyLineContains(const std::string& fragment) const {
        for (const auto& line : LogLines()) {
            if (line.text.find(fragment) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(RC4CryptTest, MatchesThePublishedTestVectors) {
    struct Case {
        const char* key;
        const char* plain;
        const char* cipherHex;
    };
    const Case cases[] = {
        {"Key", "Plaintext", "BBF316E8D940AF0AD3"},
        {"Wiki", "pedia", "1021BF0420"},
        {"Secret", "Attack at dawn", "459448701A190F4FA514250A38D4"},
    };
    for (const Case& c : cases) {
        auto cipher = RC4Crypt::EnDeCrypt(c.key, Bytes(c.plain));
        EXPECT_TRUE(cipher) << c.key;
        // Skips just this case, so an empty result is not dereferenced and the remaining vectors
        // still run.
        if (!cipher) continue;
        EXPECT_EQ(Hex(*cipher), c.cipherHex) << c.key;
        // The same operation decrypts.
        EXPECT_EQ(RC4Crypt::EnDeCrypt(c.key, *cipher), Bytes(c.plain)) << c.key;
    }
}

// Two different key strings can therefore give the same cipher text. Switching to the key's UTF-8
// bytes would change the result for keys outside ASCII and make existing cipher text unreadable.
TEST_F(RC4CryptTest, KeyBytesAreTheLowByteOfEachUtf16Unit) {
    // U+0141 is one character (two UTF-8 bytes); its low byte is 0x41, "A".
    EXPECT_EQ(RC4Crypt::EnDeCrypt("\xC5\x81", Bytes("payload")), RC4Crypt::EnDeCrypt("A", Bytes("payload")));
}

TEST_F(RC4CryptTest, ThreeLettersEncryptToThreeBytesAndBack) {
    auto text = RC4Crypt::EncryptRC4("Key", "abc");
    ASSERT_TRUE(text);
    auto bytes = engine::Base64Decode(*text);
    ASSERT_TRUE(bytes);
    // The cipher text is as long as the plain text: no terminator, padding or header is added
    // before Base64.
    EXPECT_EQ(bytes->size(), 3u);
    EXPECT_EQ(*bytes, *RC4Crypt::EnDeCrypt("Key", Bytes("abc")));
    EXPECT_EQ(RC4Crypt::DecryptRC4("Key", *text), "abc");
    // Multi-byte UTF-8 goes through as bytes.
    const std::string korean = "\xED\x81\xB4\xEB\x9D\xBC\xEC\x9A\xB0\xEB\x93\x9C";
    // Four characters in twelve bytes, so a conversion that cut the text down to one byte per
    // character would not bring it back.
    EXPECT_EQ(RC4Crypt::DecryptRC4("Key", *RC4Crypt::EncryptRC4("Key", korean)), korean);
}

TEST_F(RC4CryptTest, DefaultKeyIsTheConfiguredOne) {
    // Needs a state in which no default key has been set, so a test that sets one must not leak
    // into this one.
    EXPECT_FALSE(RC4Crypt::EncryptRC4("abc"));  // nothing configured yet
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "cloud_save_key"));

    const std::string key = "Zm9vYmFyYmF6cXV4cXV1eGNvcmdlZ3I=";
    RC4Crypt::SetDefaultKey(platform::SecretText(key));
    EXPECT_EQ(RC4Crypt::EncryptRC4("{\"Level\":3}"), RC4Crypt::EncryptRC4(key, "{\"Level\":3}"));
    EXPECT_EQ(RC4Crypt::DecryptRC4(*RC4Crypt::EncryptRC4(key, "{\"Level\":3}")), "{\"Level\":3}");
    // The key must not turn up in the text of any log line, whatever the calls above logged.
    EXPECT_FALSE(AnyLineContains(key));
}

TEST_F(RC4CryptTest, EmptyKeyIsRefusedEverywhere) {
    RC4Crypt::SetDefaultKey(platform::SecretText(""));
    EXPECT_FALSE(RC4Crypt::EnDeCrypt("", Bytes("abc")));
    EXPECT_FALSE(RC4Crypt::EncryptRC4("", "abc"));
    // The input is well-formed Base64, so the empty key is the reason for the refusal.
    EXPECT_FALSE(RC4Crypt::DecryptRC4("", "YWJj"));
    EXPECT_FALSE(RC4Crypt::EncryptRC4("abc"));
    EXPECT_FALSE(RC4Crypt::DecryptRC4("YWJj"));
    size_t errors = 0;
    for (const auto& line : LogLines()) errors += line.level == engine::LogLevel::Error ? 1 : 0;
    // Five refused calls, three with an explicit empty key and two through the default, must log
    // one error each.
    EXPECT_EQ(errors, 5u);
}

TEST_F(RC4CryptTest, DecryptingWhatIsNotOurCipherTextFailsCleanly) {
    const std::string key = "Key";
    // The first three inputs fail in Base64 decoding. The third is eight characters long, so its
    // length alone would pass. The last decodes well and fails only once the deciphered bytes are
    // checked as UTF-8, where 0xFF can never occur.
    const std::vector<std::string> inputs = {
        "not base64!",  // outside the alphabet
        "YWJ",          // not a multiple of four
        "YQ==YQ==",     // padding inside
        // Base64 of bytes that RC4 with this key turns into invalid UTF-8.
        engine::Base64Encode(std::span<const uint8_t>(*RC4Crypt::EnDeCrypt(key, Bytes("\xFF\xFE\xC0")))),
    };
    for (const std::string& input : inputs) {
        EXPECT_FALSE(RC4Crypt::DecryptRC4(key, input)) << input;
    }
    // An empty string is a valid result here and differs from the missing value that marks a
    // failure.
    EXPECT_EQ(RC4Crypt::DecryptRC4(key, ""), "");  // nothing encrypted is nothing
}

TEST_F(RC4CryptTest, ShippedSettingsHoldACloudKeyOfThirtyTwoBase64Characters) {
    const platform::ProgramConfig config = platform::LoadProgramConfig({}, {SHIPPED_SETTINGS});
    const std::string key(config.cloudCipherKey.Reveal());
    // Any line above or below Info fails the test, so the settings have to load without a warning.
    for (const auto& line : LogLines()) EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
    // Fatal, because back() on an empty string is undefined and the checks below count on this
    // length.
    ASSERT_EQ(key.size(), 32u);
    EXPECT_EQ(key.back(), '=');
    // With the first '=' at the last index there is exactly one padding character, so the text
    // stands for 32 / 4 * 3 - 1 = 23 bytes.
    EXPECT_EQ(key.find('='), 31u);
    for (char c : key.substr(0, 31)) {
        // The cast matters: isalnum is undefined for a negative value, which a plain char can
        // hold.
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/') << c;
    }
}

}  // namespace
