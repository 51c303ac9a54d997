#pragma once
// SoundControllerBuilder: the run's sound controller as every scene that can open a run holds it: its
// music and effect sources and the game's clips. The first scene's copy is kept for the run, later
// ones remove themselves.

class GDK_SoundController;

class SoundControllerBuilder {
public:
    static GDK_SoundController& build();
};
