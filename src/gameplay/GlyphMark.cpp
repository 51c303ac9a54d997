/*
 * Shows or hides the marks by one stored choice: setShown() writes it and updates the marks that
 * exist, and a mark made later reads it in awake().
 */
#include "gameplay/GlyphMark.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/Prefs.h"

bool GlyphMark::shown() {
    return Prefs::getInt(kPrefKey, 1) != 0;
}

void GlyphMark::setShown(bool shown) {
    Prefs::setInt(kPrefKey, shown ? 1 : 0);
    for (GlyphMark* mark : findObjectsOfType<GlyphMark>(true)) mark->apply(shown);
}

void GlyphMark::awake() {
    apply(shown());
}

void GlyphMark::start() {
    layLevel();
}

void GlyphMark::layLevel() {
    if (!lieLevel) return;
    Transform& t = transform();
    glm::vec3 base = t.parent() ? t.parent()->position() : t.position();
    // Position and rotation are set in world space, so the parent's tilt does not reach the mark.
    t.setPositionAndRotation(base + glm::vec3(0.0f, lift, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void GlyphMark::apply(bool shown) {
    // Only the renderer is switched; the object stays active.
    if (auto* renderer = getComponent<MeshRenderer>()) renderer->setEnabled(shown);
}
