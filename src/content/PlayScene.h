#pragma once
// PlayScene: builds "Level1", where every level is played: the menu, the camera, the level-flow
// controller, the level manager with its level templates, and the play screen.

#include <functional>
#include <memory>
#include <vector>

#include "content/LevelSpec.h"
#include "platform/core/Template.h"

class Camera;
class GameObject;

class PlayScene {
public:
    static constexpr const char* kName = "Level1";

    // Builds the scene with these levels, one template per level index; the templates share the list.
    static void build(const std::shared_ptr<const std::vector<LevelSpec>>& levels);
    // The same with the level templates made already. `moreScreens` adds screens of a scene built on
    // this one, over the result and gift screens and under the menu's panels (the exit panel on top).
    using MoreScreens = std::function<void(GameObject& canvas)>;
    static void build(const std::vector<Template>& levelTemplates, const MoreScreens& moreScreens = {});

    // Places the camera so the whole board shows on the screen, looking down at it.
    static void fitCameraToBoard(Camera& camera, glm::vec2 boardSize);
};
