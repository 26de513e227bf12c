/*
 * Plain data that content fills and the build step completes. An event reaches the network only if
 * both the package's own isEnabled and that of the matching entry are true; new entries start
 * disabled, while new packages start enabled.
 */
#pragma once
// One advertisement network's row of the authored table: which game events it serves.
#include <vector>

namespace Swatfall::Utility {

struct AdPackage {
  enum class Package { ADMOB = 0, CHARTBOOST = 1, VIDEO = 2 };

  struct AdEvent {
    enum class Event {
      ON_ALL_LEVELS_COMPLETE_DIALOG = 0,
      ON_SHOW_WIN_DIALOG = 1,
      ON_SHOW_TIMEOUT_DIALOG = 2,
      ON_SHOW_RESET_GAME_DIALOG = 3,
      ON_SHOW_Play_CONFIRM_GAME_DIALOG = 4,
      ON_SHOW_LOCKED_DIALOG = 5,
      ON_SHOW_NEED_TIME_DIALOG = 6,
      ON_SHOW_EXIT_DIALOG = 7,
      ON_SHOW_LEAVE_DIALOG = 8,
      ON_SHOW_RENEW_BOOSTER = 9,
      ON_LOAD_MAIN_SCENE = 10,
      ON_LOAD_SETTINGS_SCENE = 11,
      ON_LOAD_LEVELS_SCENE = 12,
      ON_LOAD_GAME_SCENE = 13,
    };
    enum class Type { BANNER = 0, INTERSTITIAL = 1, RewardBasedVideo = 2, NativeExpress = 3 };

    Event evt = Event::ON_ALL_LEVELS_COMPLETE_DIALOG;
    Type type = Type::BANNER;
    bool isEnabled = false;
  };

  bool isEnabled = true;
  std::vector<AdEvent> adEvents;
  Package package = Package::ADMOB;

  // Both counts must equal the number of enumerators above, because the build loops cast 0 to
  // count - 1 into them. A new enumerator needs its count raised and its name registered.
  static constexpr int kEventCount = 14;
  static constexpr int kPackageCount = 3;

  void BuildAdEvents();
  static bool InAdEventsList(const std::vector<AdEvent>* list, AdEvent::Event evt);
  static bool NeedsToResetAdEventsList(int valueCount, const std::vector<AdEvent>& list);
};

}  // namespace Swatfall::Utility
