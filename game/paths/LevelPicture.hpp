#pragma once
// A picture of one level for its designer: the level's paths over the play screen's floor, each
// curve with its walking direction, where it starts, which creatures it sends and in what share,
// the wanted ones marked, and a legend. Read from the content as the game reads it (the curves
// are the polylines the paths build when they are made), and written as SVG.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"

namespace Swatfall::Game {

struct LevelPicture {
  struct Share {
    std::string creature;  // the template's root name, as targets match it
    int count = 0;         // of this creature in one wave
    bool wanted = false;
  };
  struct Curve {
    std::string name;  // the path template's root name
    std::vector<Engine::Vector2> points;
    std::vector<Share> shares;  // in order of first appearance in the wave
    int wave = 0;               // creatures in one wave
    float speed = 0.0f;         // world units per second
    bool loops = true;
    bool shuffled = false;  // each wave in an order drawn from the seed, not as listed
    float firstDelay = 0.0f;  // seconds before the first wave
  };
  struct Target {
    std::string creature;
    int count = 0;
  };

  int level = 0;
  std::vector<Curve> curves;
  std::vector<Target> targets;
  float starsTimePeriod = 0.0f;
  int lives = 0;
  bool randomMode = false;
  /// The floor's SVG file, empty when the play screen has none.
  std::filesystem::path floor;
  /// The world rectangle the player sees (the floor's size, centred on the origin).
  Engine::Vector2 view{11.25f, 20.0f};
};

/// Reads level `number` (1-based) of the catalogue in `content`; false with `error` when the
/// content or the level cannot be read.
bool ReadLevelPicture(const std::filesystem::path& content, int number, LevelPicture& out,
                      std::string* error);

/// The picture as an SVG document.
std::string LevelPictureSvg(const LevelPicture& picture);

}  // namespace Swatfall::Game
