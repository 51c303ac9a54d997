#pragma once
// UiMotion: whether the player asked for reduced motion. Only what is drawn follows it, never what the
// game does or when: confetti is not thrown, panels fade without shrinking, a hint's ring keeps still.
// The objects that show these come and go at the same moments either way.
// How: one switch per run, kept in the run's context (a new engine starts with motion).

class UiMotion {
public:
    static bool reduced();
    static void setReduced(bool on);
};
