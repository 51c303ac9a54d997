/*
 * Finds the Camera on the same object once, at start, and adds the depth bit to its mode, keeping
 * the bits already set.
 */
#include "gameplay/CameraDepth.h"

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"

void CameraDepth::start() {
    myCam = getComponent<Camera>();
    if (!myCam) {
        Log::warning("CameraDepth on " + gameObject().name + ": the object has no Camera; add one beside it");
        return;
    }
    myCam->depthTextureMode |= DepthTextureMode::Depth;
}
