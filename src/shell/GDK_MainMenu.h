#pragma once
// GDK_MainMenu: the play scene's menu. It loads the run's progress when the scene is created (so it
// must be created before the level manager) and starts play; its panels are added on top of this.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"

class GDK_MainMenu : public Component {
public:
    static GDK_MainMenu* Instance();

    Ref<Camera> cam;        // the play camera; the level's confetti hangs from it
    Ref<GameObject> promo;  // cross-promotion corner, hidden once a route is begun

    void awake() override;
    void start() override;

    // Vehicle selection and its error message.
    Ref<GameObject> carSelection;
    Ref<GameObject> ErrorMessage;
    void OpenCarSelection();
    // Hides the selection; every vehicle of the level then wears the model selected.
    void CloseCarSelection();
    void OpenErrorMessage();
};
