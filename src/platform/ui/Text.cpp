#include "platform/ui/Text.h"

// Dark grey reads on the light panels a new text usually sits on.
Text::Text() {
    color = glm::vec4(0.196f, 0.196f, 0.196f, 1.0f);
}
