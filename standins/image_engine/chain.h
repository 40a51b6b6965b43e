#pragma once
// The engine chain: the steps one run applies to an image, in order, and their settings text.

#include "image_engine/engine_object.h"

namespace engine {

EngineObjectBase* CreateChain();
const EngineClass& ChainClass();

}  // namespace engine
