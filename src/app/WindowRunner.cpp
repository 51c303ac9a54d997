#include "app/WindowRunner.h"

// The window front end is not built in yet.
bool WindowRunner::canOpen() { return false; }

std::optional<int> WindowRunner::run(Engine&, const AppOptions&, const BeforeFrame&) { return std::nullopt; }
