#pragma once
// UiConfetti: paper pieces thrown over the UI, in front of every panel under it. Each time its object
// is shown, `count` small coloured pieces fly up from the bottom of its rectangle, tumble, fall and
// fade out over `lifetimeSeconds`. The pieces are child Images made at the first burst and reused;
// they take no presses. prepare() makes them ahead of time.
// How: each piece keeps its position and velocity in canvas units and is moved in lateUpdate; its
// width follows the cosine of its spin, which reads as a flat piece turning over. The pieces' chance is
// a stream of their own, so a burst draws nothing from the game's random source. In a run whose
// frames are never drawn (Engine::framesDrawn) no piece is made, and pieces made before the run said
// so show and hide on time, unmoved.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Image;
class RectTransform;

class UiConfetti : public Component {
public:
    int count = 110;
    float lifetimeSeconds = 2.4f;
    float speedMin = 4000.0f, speedMax = 7000.0f;  // canvas units a second
    float gravity = 1400.0f;                       // canvas units a second, each second
    float drag = 3.5f;                             // a second: paper soon flutters down at gravity / drag
    float pieceSize = 30.0f;
    std::vector<glm::vec4> colours;

    void onEnable() override;
    void lateUpdate() override;

    // Makes the pieces (hidden) ahead of the first burst, so that the burst itself makes nothing.
    void prepare();
    void burst();
    // Whether pieces are still in the air.
    bool playing() const { return age_ < lifetimeSeconds; }

private:
    struct Piece {
        Ref<GameObject> object;
        Ref<RectTransform> rect;  // the piece's own, found once: it is moved every frame of a burst
        Ref<Image> image;
        glm::vec2 position{0.0f}, velocity{0.0f};
        float spinPerSecond = 0.0f, phase = 0.0f;
    };
    float next();  // 0..1 from the pieces' own stream
    void place(Piece& p);

    std::vector<Piece> pieces_;
    float age_ = 1e9f;
    std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};
