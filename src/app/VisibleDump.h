#pragma once
// VisibleDump: the "visible" part of the --dump snapshot: what the player sees on the screen and the
// board: the panels shown, the texts and the filled bars, the parking spots, the hurdles, the scenery
// chosen, and the preferences as stored (docs/dump.md); and the "layout" part: where on the screen each
// control that can be pressed and each text lies, as the layout places them at the screen's size now.

#include "platform/storage/JsonValue.h"

class VisibleDump {
public:
    static JsonValue json();
    // The screen's size and its visible elements in draw order: each control a finger can press and
    // each text the player can read, with its rectangle in pixels, its canvas and its panel. What lies
    // under a layer that covers the whole screen and takes every press (a panel's shade, a full-screen
    // ad, the fader's curtain) is not there for the player and is left out.
    static JsonValue layout();
};
