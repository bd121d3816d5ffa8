/*
 * Checks the function that returns null for an acceptable resource path and otherwise a text
 * giving the reason, along with the escaping that makes refused paths printable.
 */
#include "engine/resource/resource_path.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ResourcePath, AcceptsPlainRelativePaths) {
    for (const char* path :
         {"buildinfo", "GameData/2002607933", "Sprite/ItemIcon/hat (1)", "Model/a-b_c.d/x", "a/b/c/d"}) {
        EXPECT_EQ(engine::ResourcePathProblem(path), nullptr) << path;
    }
}

TEST(ResourcePath, RefusesPathsThatCouldLeaveTheRootOrHideCharacters) {
    // The explicit length keeps the zero byte and the "b"; built from the literal alone, the
    // string would end after "a".
    const std::string nul("a\0b", 3);
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {"", "empty"},
        {"/etc/passwd", "absolute"},
        {"..", "\"..\""},
        {"../secret", "\"..\""},
        {"GameData/../../secret", "\"..\""},
        {"GameData/./table", "'.'"},
        {"GameData/.hidden", "'.'"},
        {"GameData//table", "empty segment"},
        {"GameData/", "empty segment"},
        {"GameData\\table", "backslash"},
        {"C:/Windows", "safe set"},
        {"Game$Data", "safe set"},
        {"name\n", "safe set"},
        {nul, "safe set"},
        {"caf\xc3\xa9", "safe set"},
        {" lead", "space"},
        {"trail /x", "space"},
    };
    for (const Case& c : cases) {
        const char* problem = engine::ResourcePathProblem(c.path);
        EXPECT_NE(problem, nullptr) << engine::EscapeForLog(c.path);
        // The expectation above records a failure but does not stop the loop, and a null pointer
        // must not reach the std::string constructor below.
        if (!problem) continue;
        EXPECT_NE(std::string(problem).find(c.reason), std::string::npos)
            << engine::EscapeForLog(c.path) << ": " << problem;
    }
}

TEST(ResourcePath, LogFormShowsControlAndNonAsciiBytes) {
    // The length of 4 again keeps the zero byte.
    EXPECT_EQ(engine::EscapeForLog(std::string("a\n\0\xff", 4)), "a\\x0A\\x00\\xFF");
}

}  // namespace
