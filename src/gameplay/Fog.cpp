/*
 * Writes the colour once, so a later change of the field has no effect.
 */
#include "gameplay/Fog.h"

#include "platform/render/RenderSettings.h"

void Fog::start() {
    RenderSettings::current().fogColor = fogColor;
}
