#pragma once
// Banner for a menu screen, like ADSSSS. Its static operations are kept for buttons wired to
// them and deliberately do nothing.
#include "engine/core/Component.hpp"

class MyAds : public Engine::Component {
 public:
  void Start() override;
  static void MyBanner() {}
  static void MyDestBanner() {}
  static void Myinterstitial() {}

  // Calls by name reach members only; these forward to the statics above.
  void CallMyBanner() { MyBanner(); }
  void CallMyDestBanner() { MyDestBanner(); }
  void CallMyinterstitial() { Myinterstitial(); }
};
