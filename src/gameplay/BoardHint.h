#pragma once
// BoardHint: the board tells the player what just happened and what to do. Sand that ends a line, a
// line that ends on another colour's spot, a vehicle that stopped where it will never be counted, a
// crash and a hurdle each show a mark (BoardMark) at the place in the frame it happens. The first
// level with sand and the first whose routes must cross teach it once, kept in the prefs; one lesson a
// level (a level with both teaches sand, and the crossing the next time one has it).
// It only shows: routes, contacts, counts and timings are the other components' and stay as they are.
// The marks and their words are made with the level (content), so showing one makes no object.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "gameplay/BoardMark.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "state/GameEnums.h"

class endPointHolder;

class BoardHint : public Component {
public:
    static BoardHint* Instance();

    struct Message {
        std::string headline;
        std::string advice;  // for the marks about a vehicle's own spot, towardsSpot says it instead
        glm::vec4 colour{1.0f};
        float seconds = 0.0f;  // 0: until the player's next touch
    };
    static constexpr std::size_t kKinds = static_cast<std::size_t>(BoardMarkKind::TeachCrossing) + 1;

    std::vector<Ref<BoardMark>> marks;
    std::array<Message, kKinds> messages;
    // "DRAW TO THE BLUE CIRCLE": where a vehicle of each colour must go, by planecolors.
    std::array<std::string, 4> towardsSpot;
    // Set by the level builder when the level has sand, or routes that must cross: where to teach it.
    std::optional<glm::vec3> sandToTeach;
    std::optional<glm::vec3> crossingToTeach;

    // Set once a player has been taught, so that it is not told again on later levels or runs.
    static constexpr std::string_view kTaughtSandKey = "TaughtSand";
    static constexpr std::string_view kTaughtCrossingKey = "TaughtCrossing";

    void start() override;
    void update() override;

    // The events, called by the components that see them, in the frame they happen.
    void sandEndedLine(const glm::vec3& at);
    // A vehicle's line ended on `spot`; a mark only when the spot is not its own colour's.
    void lineEndedOnSpot(const GameObject& vehicle, const endPointHolder& spot);
    void crashed(const glm::vec3& at);
    void hitHurdle(const GameObject& vehicle);

    // The mark showing that kind of message, or null.
    const BoardMark* shown(BoardMarkKind kind) const;

private:
    struct Watched {
        Ref<GameObject> vehicle;
        bool driving = false;
    };

    void show(BoardMarkKind kind, const glm::vec3& at, std::string_view advice = {});
    void teachWhatIsNew();
    void watchForStops();
    // Whether a mark showing near the place already says why a car stopped there (sand ended its line).
    bool toldWhyNear(const glm::vec3& at) const;
    // A spot that the vehicle stands on (touches), or null.
    const endPointHolder* spotUnder(const GameObject& vehicle) const;
    planecolors colourOf(const GameObject& vehicle) const;
    std::string_view towards(const GameObject& vehicle) const;

    std::vector<Watched> watched_;
    std::vector<Ref<endPointHolder>> spots_;
    bool teachingDone_ = false;
};
