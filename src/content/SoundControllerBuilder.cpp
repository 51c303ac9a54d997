#include "content/SoundControllerBuilder.h"

#include "kit/GDK_SoundController.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/GameObject.h"

GDK_SoundController& SoundControllerBuilder::build() {
    GameObject& o = GameObject::create("SoundController");
    auto& music = o.addComponent<AudioSource>();
    music.loop = true;
    music.playOnAwake = false;
    auto& effects = o.addComponent<AudioSource>();
    effects.playOnAwake = false;
    auto& sound = o.addComponent<GDK_SoundController>();
    sound.bgAudioSource = &music;
    sound.sfxAudioSource = &effects;
    sound.GamePlayClip = SoundBank::outline("GamePlayMusic");
    sound.MainMenuClip = SoundBank::outline("MenuMusic");
    sound.GameSplash = SoundBank::outline("GameSplash");
    sound.LevelComplete = SoundBank::outline("LevelComplete");
    sound.LevelFailed = SoundBank::outline("LevelFailed");
    sound.ButtonPress = SoundBank::outline("ButtonPressed");
    sound.CountDown = SoundBank::outline("CountDown");
    sound.CurrencyItemPurchase = SoundBank::outline("CurrencyItemPurchase");
    sound.VirtualItemPurchase = SoundBank::outline("VirtualItemPurchased");
    sound.MainMenuVolume = 0.6f;
    sound.GamePlayVolume = 0.5f;
    return sound;
}
