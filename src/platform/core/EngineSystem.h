#pragma once
// EngineSystem: a subsystem that the frame loop drives at its fixed points (physics, input, UI
// routing, rendering). Made on first use through Engine::system<T>() and kept until the engine ends,
// after every object is gone.

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Each fixed step, after fixedUpdate() of every component.
    virtual void fixedStep(float /*fixedDeltaSeconds*/) {}
    // Once a frame after the fixed steps, before start() and update().
    virtual void sampleInput() {}
    // After lateUpdate(): drawing.
    virtual void afterLateUpdate() {}
    // Last thing of the frame, after deferred destroys and any scene change.
    virtual void endOfFrame() {}
    // Lower runs first within a phase.
    virtual int order() const { return 0; }
};
