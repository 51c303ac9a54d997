#pragma once
// KitScreen: what the kit's own screens (level selection, player selection, the kit play scene) are
// built from, in the look of the play screen: the run's sound controller, a camera, a canvas that the
// back key reaches, a title, rounded buttons and cards, a coin balance, and 3D models on the board.

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "content/UiPalette.h"
#include "platform/core/Ref.h"
#include "platform/render/Mesh.h"
#include "platform/ui/Button.h"

class BackKeyButtons;
class Camera;
class GameObject;
class Text;

class KitScreen {
public:
    static constexpr glm::vec4 kInk = UiPalette::kInk;
    static constexpr glm::vec4 kMutedInk = UiPalette::kGreyInk;
    static constexpr glm::vec4 kWhite = UiPalette::kWhite;
    static constexpr glm::vec4 kGold = UiPalette::kGold;
    static constexpr glm::vec4 kCoinInk{0.85f, 0.6f, 0.05f, 1.0f};
    static constexpr glm::vec4 kGreen = UiPalette::kGreen;
    static constexpr glm::vec4 kBlue = UiPalette::kBlue;
    static constexpr glm::vec4 kOrange{0.96f, 0.55f, 0.15f, 1.0f};
    static constexpr glm::vec4 kMenuSky{0.28f, 0.36f, 0.52f, 1.0f};

    struct Screen {
        GameObject& canvas;
        Camera& camera;
        BackKeyButtons& back;  // the screen fills in which buttons the back key presses
    };
    // The sound controller, a camera clearing to `sky`, and the canvas, in that order.
    static Screen open(glm::vec4 sky);

    // White on a dark outline at the top of the screen.
    static Text& title(GameObject& canvas, std::string_view key, float y = -130.0f);
    // The two wide buttons at the foot of a selection screen: Back on the left (which the back key
    // presses too) and the way on at the right.
    struct Foot {
        Button& back;
        Button& next;
    };
    static Foot foot(const Screen& screen, const std::string& nextName, std::string_view nextKey);
    // A coin and the balance beside it at the top right; returns the text.
    static Text& coinBalance(GameObject& canvas, const std::string& name);

    // A model standing in the world.
    static GameObject& model(const std::string& name, MeshPtr mesh, glm::vec3 position,
                             float headingDegrees = 0.0f);

    // A button bound to an operation of a component that may be gone by the time it is pressed.
    template <class T>
    static void bind(Button& b, T& target, void (T::*op)());
};

template <class T>
void KitScreen::bind(Button& b, T& target, void (T::*op)()) {
    b.onClick.addListener([self = Ref<T>(&target), op] {
        if (self) (self.get()->*op)();
    });
}
