#include "platform/ui/ScreenFader.h"

#include <algorithm>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

ScreenFader& ScreenFader::instance() {
    if (auto* existing = findObjectOfType<ScreenFader>(true)) {
        if (existing->preparedHidden_) {
            existing->preparedHidden_ = false;
            existing->gameObject().setActive(true);
        }
        return *existing;
    }
    GameObject& o = GameObject::create(kObjectName);
    return o.addComponent<ScreenFader>();
}

void ScreenFader::prepare() {
    if (findObjectOfType<ScreenFader>(true)) return;
    ScreenFader& fader = instance();
    // Hidden within the frame it was made in: no panel was shown, as far as anyone looking can tell.
    fader.gameObject().setActive(false);
    fader.preparedHidden_ = true;
}

void ScreenFader::awake() {
    // A fader that a scene brings when the run has one already gives way to it (at the end of the
    // frame: its maker may still hold it).
    if (!claimSingleInstance(*this, Keep::AcrossLoads, LaterCopy::DestroyedAtFrameEnd)) return;
    GameObject& o = gameObject();
    o.layer = Layers::UI;
    if (!o.getComponent<RectTransform>()) o.addComponent<RectTransform>();
    auto* canvas = o.getComponent<Canvas>();
    if (!canvas) canvas = &o.addComponent<Canvas>();
    canvas->sortingOrder = kSortingOrder;
    GameObject& sheet = GameObject::create("Curtain");
    sheet.layer = Layers::UI;
    sheet.transform().setParent(&o.transform(), false);
    sheet.addComponent<RectTransform>().stretchToParent();
    auto& image = sheet.addComponent<Image>();
    curtain_ = &image;
    apply();
}

void ScreenFader::queue(Step step) {
    if (step.kind != Step::Kind::Load) step.seconds = std::max(step.seconds, 0.0f);
    steps_.push_back(std::move(step));
    if (steps_.size() == 1) stepSeconds_ = 0.0f;
    apply();
}

void ScreenFader::fadeIn(float seconds) {
    queue({Step::Kind::Cover, seconds, {}});
}

void ScreenFader::loadScene(std::string name) {
    queue({Step::Kind::Load, 0.0f, std::move(name)});
}

void ScreenFader::fadeOut(float seconds) {
    queue({Step::Kind::Reveal, seconds, {}});
}

void ScreenFader::coverLoadReveal(float coverSeconds, std::string scene, float revealSeconds) {
    fadeIn(coverSeconds);
    loadScene(std::move(scene));
    fadeOut(revealSeconds);
}

void ScreenFader::update() {
    // Unscaled: a paused game still changes scenes.
    float dt = Time::unscaledDeltaTime();
    while (!steps_.empty()) {
        Step& step = steps_.front();
        bool done = false;
        if (step.kind == Step::Kind::Load) {
            SceneManager& scenes = SceneManager::instance();
            if (loadsAtRequest_ < 0) {
                if (scenes.buildIndexOf(step.scene) < 0) {
                    Log::error("ScreenFader: no scene named \"" + step.scene + "\" in the build list");
                    done = true;
                } else {
                    loadsAtRequest_ = scenes.loadCount();
                    scenes.loadScene(step.scene);
                }
            }
            // The switch happens at the end of the frame that asked; the step ends once it has.
            if (!done && scenes.loadCount() == loadsAtRequest_) break;
            loadsAtRequest_ = -1;
            dt = 0.0f;  // the new scene's first frame starts the reveal from opaque
            steps_.pop_front();
            stepSeconds_ = 0.0f;
            continue;
        }
        stepSeconds_ += dt;
        float share = step.seconds > 0.0f ? std::min(stepSeconds_ / step.seconds, 1.0f) : 1.0f;
        coverage_ =
            step.kind == Step::Kind::Cover ? std::max(coverage_, share) : std::min(coverage_, 1.0f - share);
        done = share >= 1.0f;
        if (!done) break;
        dt = stepSeconds_ - step.seconds;  // what is left of the frame goes to the next step
        steps_.pop_front();
        stepSeconds_ = 0.0f;
        if (dt <= 0.0f) break;
    }
    apply();
}

void ScreenFader::apply() {
    if (!curtain_) return;
    curtain_->color = {0.0f, 0.0f, 0.0f, coverage_};
    curtain_->raycastTarget = coverage_ > 0.0f || !steps_.empty();
}
