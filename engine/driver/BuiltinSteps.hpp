#pragma once
// The driver's own step vocabulary; see BuiltinSteps.cpp for each step's form.
#include <functional>
#include <map>
#include <string>

#include "engine/driver/Driver.hpp"

namespace Engine {

void AddBuiltinSteps(std::map<std::string, Driver::StepHandler, std::less<>>& table);

}  // namespace Engine
