#pragma once
// How many failures the running test has recorded so far. A case of a table
// that checks a sequence stops at its own first mismatch (compare the count
// with the one taken when the case began), while the other cases still run.

#include <gtest/gtest.h>

namespace testing_support {

inline int FailureCount() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (!test) return 0;
    const testing::TestResult* result = test->result();
    int failures = 0;
    for (int i = 0; i < result->total_part_count(); ++i) {
        if (result->GetTestPartResult(i).failed()) ++failures;
    }
    return failures;
}

}  // namespace testing_support
