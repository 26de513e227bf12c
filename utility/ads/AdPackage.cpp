/*
 * Completes a package's event list so that it has an entry for each event, and registers the
 * enumerations and records under the names that authored content uses. AdsManager::Build calls
 * BuildAdEvents on its packages; the registration runs by itself during static initialisation.
 */
#include "utility/ads/AdPackage.hpp"

#include "engine/content/Codec.hpp"

namespace Swatfall::Utility {

// A list of the right length keeps its entries with their authored type and isEnabled. Any other
// length discards them all: 13 entries are cleared and replaced by 14 disabled BANNER entries.
void AdPackage::BuildAdEvents() {
  if (NeedsToResetAdEventsList(kEventCount, adEvents)) adEvents.clear();
  for (int v = 0; v < kEventCount; ++v) {
    // The cast relies on the Event values running from 0 to kEventCount - 1 without gaps.
    auto evt = static_cast<AdEvent::Event>(v);
    if (!InAdEventsList(&adEvents, evt)) adEvents.push_back(AdEvent{evt, AdEvent::Type::BANNER, false});
  }
}

bool AdPackage::InAdEventsList(const std::vector<AdEvent>* list, AdEvent::Event evt) {
  // A null list counts as one that lacks the event.
  if (!list) return false;
  for (const auto& e : *list)
    if (e.evt == evt) return true;
  return false;
}

bool AdPackage::NeedsToResetAdEventsList(int valueCount, const std::vector<AdEvent>& list) {
  return static_cast<int>(list.size()) != valueCount;
}

namespace {
// The table is authored content: enums by name, records as objects.
const bool registered = [] {
  using E = AdPackage::AdEvent::Event;
  // These strings must match the names in the content exactly, including the mixed case of
  // "ON_SHOW_Play_CONFIRM_GAME_DIALOG", and their numbers must match the enumerators in the
  // header.
  Engine::RegisterEnum<E>("AdEvent.Event", {{"ON_ALL_LEVELS_COMPLETE_DIALOG", 0},
                                            {"ON_SHOW_WIN_DIALOG", 1},
                                            {"ON_SHOW_TIMEOUT_DIALOG", 2},
                                            {"ON_SHOW_RESET_GAME_DIALOG", 3},
                                            {"ON_SHOW_Play_CONFIRM_GAME_DIALOG", 4},
                                            {"ON_SHOW_LOCKED_DIALOG", 5},
                                            {"ON_SHOW_NEED_TIME_DIALOG", 6},
                                            {"ON_SHOW_EXIT_DIALOG", 7},
                                            {"ON_SHOW_LEAVE_DIALOG", 8},
                                            {"ON_SHOW_RENEW_BOOSTER", 9},
                                            {"ON_LOAD_MAIN_SCENE", 10},
                                            {"ON_LOAD_SETTINGS_SCENE", 11},
                                            {"ON_LOAD_LEVELS_SCENE", 12},
                                            {"ON_LOAD_GAME_SCENE", 13}});
  Engine::RegisterEnum<AdPackage::AdEvent::Type>(
      "AdEvent.Type", {{"BANNER", 0}, {"INTERSTITIAL", 1}, {"RewardBasedVideo", 2}, {"NativeExpress", 3}});
  Engine::RegisterEnum<AdPackage::Package>("AdPackage.Package",
                                           {{"ADMOB", 0}, {"CHARTBOOST", 1}, {"VIDEO", 2}});
  Engine::RegisterStruct<AdPackage::AdEvent>("AdEvent")
      .Field("evt", &AdPackage::AdEvent::evt)
      .Field("type", &AdPackage::AdEvent::type)
      .Field("isEnabled", &AdPackage::AdEvent::isEnabled);
  Engine::RegisterStruct<AdPackage>("AdPackage")
      .Field("isEnabled", &AdPackage::isEnabled)
      .Field("adEvents", &AdPackage::adEvents)
      .Field("package", &AdPackage::package);
  // The value only initialises `registered`, which is what makes the lambda run.
  return true;
}();
}  // namespace

}  // namespace Swatfall::Utility
