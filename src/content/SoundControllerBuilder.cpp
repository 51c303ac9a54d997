/*
 * Makes one object with two audio sources and a GDK_SoundController, then gives the controller its
 * sources, clips and volumes and returns it.
 */
#include "content/SoundControllerBuilder.h"

#include "content/art/GameSounds.h"
#include "kit/GDK_SoundController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

GDK_SoundController& SoundControllerBuilder::build() {
    GameObject& o = GameObject::create("SoundController");
    auto& music = o.addComponent<AudioSource>();
    music.loop = true;
    // Both sources have this off, so neither plays just because it was created; sound starts on
    // request.
    music.playOnAwake = false;
    auto& effects = o.addComponent<AudioSource>();
    effects.playOnAwake = false;
    auto& sound = o.addComponent<GDK_SoundController>();
    // The two sources have the same type and sit on one object, so the controller is told which is
    // which. Only the music source loops.
    sound.bgAudioSource = &music;
    sound.sfxAudioSource = &effects;
    sound.GamePlayClip = GameSounds::clip("GamePlayMusic");
    sound.MainMenuClip = GameSounds::clip("MenuMusic");
    sound.GameSplash = GameSounds::clip("GameSplash");
    sound.LevelComplete = GameSounds::clip("LevelComplete");
    sound.LevelFailed = GameSounds::clip("LevelFailed");
    sound.ButtonPress = GameSounds::clip("ButtonPressed");
    sound.CountDown = GameSounds::clip("CountDown");
    sound.CurrencyItemPurchase = GameSounds::clip("CurrencyItemPurchase");
    sound.VirtualItemPurchase = GameSounds::clip("VirtualItemPurchased");
    sound.MainMenuVolume = 0.6f;
    sound.GamePlayVolume = 0.5f;
    return sound;
}
