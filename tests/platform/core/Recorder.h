#pragma once
// Test helper: a component that writes "name.hook" for each engine call it receives.

#include <string>
#include <vector>

#include "platform/core/Engine.h"

struct HookLog {
    std::vector<std::string> calls;
    void clear() { calls.clear(); }
};

class Recorder : public Component {
public:
    HookLog* log = nullptr;
    std::string label;
    bool recordFrames = true;

    void awake() override { put("awake"); }
    void onEnable() override { put("onEnable"); }
    void onDisable() override { put("onDisable"); }
    void start() override { put("start"); }
    void update() override {
        if (recordFrames) put("update");
    }
    void fixedUpdate() override {
        if (recordFrames) put("fixedUpdate");
    }
    void lateUpdate() override {
        if (recordFrames) put("lateUpdate");
    }
    void onDestroy() override { put("onDestroy"); }

private:
    void put(const char* hook) {
        if (log) log->calls.push_back((label.empty() ? name() : label) + "." + hook);
    }
};

// Adds a recorder that logs into `log` under the object's name; the log must be set before awake.
inline Recorder& addRecorder(GameObject& object, HookLog& log, bool recordFrames = true) {
    Engine::BuildScope scope(Engine::current());
    auto& r = object.addComponent<Recorder>();
    r.log = &log;
    r.recordFrames = recordFrames;
    return r;
}
