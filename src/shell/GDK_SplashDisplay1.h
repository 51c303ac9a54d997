#pragma once
// GDK_SplashDisplay1: a marker of the splash scene's logo; it does nothing.

#include "platform/core/Component.h"

class GDK_SplashDisplay1 : public Component {};
