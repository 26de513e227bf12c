#pragma once
// A placeholder some screens carry where a banner slot was planned; it does nothing.
#include "engine/core/Component.hpp"

class bannerajaye : public Engine::Component {};
