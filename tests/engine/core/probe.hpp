#pragma once
// A behaviour that writes every hook it receives, with the frame number, to
// a shared journal ("name:hook@frame").

#include <functional>
#include <string>
#include <vector>

#include "engine/core/time.hpp"
#include "engine/core/world.hpp"

namespace testing_support {

using Journal = std::vector<std::string>;

class Probe : public engine::Behaviour {
public:
    Probe(Journal* journal, std::string tag) : m_journal(journal), m_tag(std::move(tag)) {}

    std::function<void()> onUpdate;
    std::function<void()> onStart;
    std::function<void()> onAwake;
    std::function<void()> onDestroy;
    std::function<void()> onDisable;
    bool recordFrames = true;
    bool recordFixed = false;  // fixed steps depend on the frame time; off unless asked for

protected:
    void Awake() override {
        Note("awake");
        Run(onAwake);
    }
    void OnEnable() override { Note("enable"); }
    void Start() override {
        Note("start");
        Run(onStart);
    }
    void FixedUpdate() override {
        if (recordFrames && recordFixed) Note("fixed");
    }
    void Update() override {
        if (recordFrames) Note("update");
        Run(onUpdate);
    }
    void LateUpdate() override {
        if (recordFrames) Note("late");
    }
    void OnDisable() override {
        Note("disable");
        Run(onDisable);
    }
    void OnDestroy() override {
        Note("destroy");
        Run(onDestroy);
    }
    void OnApplicationPause(bool paused) override { Note(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { Note("quit"); }

private:
    // A copy, since the hook may replace itself.
    static void Run(std::function<void()> hook) {
        if (hook) hook();
    }
    void Note(const char* hook) {
        m_journal->push_back(m_tag + ":" + hook + "@" + std::to_string(engine::Time::FrameCount()));
    }
    Journal* m_journal;
    std::string m_tag;
};

}  // namespace testing_support
