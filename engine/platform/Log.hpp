#pragma once
// The log lives in the core library; the platform layer adds nothing to it.
#include "engine/core/Log.hpp"
