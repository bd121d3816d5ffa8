#pragma once
// Helpers for the animation tests: the authored test data, a behaviour that
// runs test code in Update and LateUpdate, and a recorder for animation
// events.

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/time.hpp"

namespace anim_test {

inline std::string DataPath(const std::string& name) { return std::string(ANIM_TEST_DATA) + "/" + name; }

inline std::string ReadData(const std::string& name) {
    std::ifstream in(DataPath(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Script : public engine::Behaviour {
public:
    std::function<void()> update;
    std::function<void()> late;

protected:
    void Update() override { Run(update); }
    void LateUpdate() override { Run(late); }

private:
    static void Run(std::function<void()> f) {
        if (f) f();
    }
};

inline std::string ArgText(const engine::AnimationEventArg& arg) {
    if (const int* i = std::get_if<int>(&arg)) return "(int " + std::to_string(*i) + ")";
    if (const float* f = std::get_if<float>(&arg)) {
        std::ostringstream s;
        s << "(float " << *f << ")";
        return s.str();
    }
    if (const std::string* t = std::get_if<std::string>(&arg)) return "(text " + *t + ")";
    return "()";
}

inline int64_t Frame() { return engine::Time::FrameCount(); }

}  // namespace anim_test
