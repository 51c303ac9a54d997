/*
 * Initialises the shared GameManager from awake(), before anything in the scene starts.
 */
#include "content/RunInitializer.h"

#include "state/GameManager.h"

void RunInitializer::awake() { GameManager::Instance().InitializeGame(); }
