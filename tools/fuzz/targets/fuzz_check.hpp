#pragma once
// A broken property ends the run as a crash, which the fuzzer reports with
// the input that caused it.

namespace fuzz {

inline void Check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace fuzz
