#pragma once
// A button that opens another game of ours in the store. The address is the content setting
// "otherGameURL" (settings.json); only http and https addresses are opened.
#include <string>

#include "engine/core/Component.hpp"

class bannerkhatam : public Engine::Component {
 public:
  static constexpr const char* kSettingKey = "otherGameURL";

  /// Opens the configured address; a missing or unusable one is logged and nothing opens.
  void add();
};
