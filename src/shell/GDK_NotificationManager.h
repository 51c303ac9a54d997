#pragma once
// GDK_NotificationManager: the kit's place for notifications in its play scene; it holds nothing and does
// nothing.

#include "platform/core/Component.h"

class GDK_NotificationManager : public Component {};
