// Test components that write every hook call into one shared journal.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/object/GameObject.h"

// The static inside an inline function is one object for the whole program, so all test sources
// share it. It keeps its entries between tests, and a test that reads it has to clear it first.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

class Recorder : public engine::Component {
    ENGINE_TYPE(Recorder)
public:
    // What is listed here reaches a copy, so a template's tag already shows in the copy's first
    // Awake entry.
    void Fields(engine::FieldVisitor& v) override {
        engine::Field(v, "tag", tag);
        engine::Field(v, "failIn", failIn);
        engine::Field(v, "target", target);
    }
    std::string tag = "r";
    std::string failIn;  // hook name that throws
    engine::Ref<engine::GameObject> target;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) {
        // Written before the throw, so a failing hook still leaves its entry, such as r.Awake.
        Journal().push_back(tag + "." + hook);
        if (failIn == hook) throw std::runtime_error(tag + " fails in " + hook);
    }
};

class EarlyRecorder : public Recorder {
    ENGINE_TYPE(EarlyRecorder)
public:
    int ExecutionOrder() const override { return -1000; }
};
