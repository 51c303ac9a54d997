#pragma once
// BoardMark: one short message on the board. A ring pulses on the ground where something happened and
// a badge above it says what happened and what to do. The badge follows its place on the screen but
// stays inside the band between the play screen's top and bottom controls, so it never covers one.
// Marks are made with the level and shown again for each event, so showing one makes no object.

#include <string_view>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// What a mark tells; the level's first meeting with sand or crossing routes is taught by the same marks.
enum class BoardMarkKind { Sand, WrongSpot, StoppedShort, Crash, Hurdle, TeachSand, TeachCrossing };
// "sand", "wrongSpot", ...: the kind's name in the trace and the dump.
std::string_view nameOf(BoardMarkKind kind);

class BoardMark : public Component {
public:
    Ref<GameObject> ring;  // on the board, where it happened; not on the badge's canvas
    Ref<Image> face;
    Ref<Text> headline;
    Ref<Text> advice;

    void lateUpdate() override;

    // Shows the mark at `where` (a world point on the board) for `seconds`, or until hide() when 0, its
    // badge and ring in `colour`.
    void show(BoardMarkKind kind, std::string_view headlineText, std::string_view adviceText,
              const glm::vec3& where, float seconds, const glm::vec4& colour);
    void hide();

    bool showing() const { return gameObject().activeSelf(); }
    BoardMarkKind kind() const { return kind_; }
    const glm::vec3& where() const { return where_; }
    // Game time at which it hides by itself; 0 for one that waits for hide().
    double hidesAt() const { return hidesAt_; }
    double shownAt() const { return shownAt_; }

    // Canvas units between the badge's middle and the place it marks: above it, clear of a spot or a
    // car there, or below it where the top controls leave no room above.
    static constexpr float kBadgeLift = 190.0f;
    // The least room between the place and the badge's edge when the badge is lowered to fit.
    static constexpr float kClearOfPlace = 60.0f;
    // The badge's size in canvas units (the reference screen is 1080 wide).
    static constexpr glm::vec2 kBadgeSize{840.0f, 140.0f};
    // Kept free at the top and the bottom of the screen, in canvas units: the counters, the unlock bar
    // and the icon buttons live there.
    static constexpr float kTopControls = 470.0f;
    static constexpr float kBottomControls = 420.0f;
    static constexpr float kSideMargin = 40.0f;
    // The ring's pulse: it grows from its smallest to its largest size in this time, again and again.
    static constexpr float kPulseSeconds = 0.8f;
    // Fading in as it is shown and out before it hides by itself.
    static constexpr float kFadeInSeconds = 0.15f;
    static constexpr float kFadeOutSeconds = 0.4f;
    // Room for the longest message, kept in the texts from the start so that a message never grows them.
    static constexpr std::size_t kLongestText = 160;  // bytes: a Cyrillic letter takes two

private:
    void place();
    void animate();

    BoardMarkKind kind_ = BoardMarkKind::Sand;
    glm::vec3 where_{0.0f};
    double shownAt_ = 0.0;
    double hidesAt_ = 0.0;
    glm::vec4 colour_{1.0f};
};
