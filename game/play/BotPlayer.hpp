#pragma once
// A player made of code, for headless runs and acceptance tests: it starts a level as its play
// button would, waits for play to open, then taps creatures the way a quick, careful person
// does, and reports how the level ended in one JSON object.
//
// Each tap is a press on the creature (in screen pixels, through the main camera) in one frame
// and a release in the next; the game's own touch handling does the rest. The bot watches the
// creature it chose for one frame and presses where the creature's next step takes it, since
// the game reads the press after the creatures have moved. After every tap the bot waits its
// reaction time (game seconds) before it looks again.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace Engine {
class Runtime;
}

namespace Swatfall::Game {

class GameManager;
class PathObject;

/// The bot could not play: no catalogue, a level outside it, or play that never opened.
class BotFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class BotPlayer {
 public:
  struct Settings {
    /// Game seconds between a tap and the next look for a creature; 0 or more.
    float reaction = 0.3f;
    /// Chance (0 to 1) that a tap goes to the nearest creature of any kind instead.
    float mistakes = 0.0f;
    /// Limit of game seconds of play (from its opening); 0 means the level's own length (four
    /// star periods) and a minute to spare. The opening itself may take up to 30 s.
    double seconds = 0.0;
  };

  enum class Result { PLAYING, WON, LIVES, TIME, TIMEOUT };

  struct Report {
    int level = 0;
    Result result = Result::PLAYING;
    /// Game seconds from the opening of play to the end.
    double seconds = 0.0;
    int score = 0;
    /// The level record's stars after a win, else 0.
    int stars = 0;
    int lives = 0;
    int taps = 0;
    /// Names of the creatures that came into play, in the order they were spawned: two runs
    /// of a level with the same seed list the same names.
    std::vector<std::string> spawned;
    /// Creatures alive at once (spawned and not yet squashed or gone): the most seen in one
    /// frame of play, and the mean over the game time of play.
    int peakAlive = 0;
    double meanAlive = 0.0;
  };

  BotPlayer(Engine::Runtime& runtime, Settings settings) : runtime_(runtime), settings_(settings) {}
  BotPlayer(const BotPlayer&) = delete;
  BotPlayer& operator=(const BotPlayer&) = delete;

  /// Selects level `level` (1-based) and loads the "Game" scene the way the level's play button
  /// does (through the button hub and the fading scene loader when the scene has them). When
  /// the "Game" scene is already the active one and has not started, only selects the level.
  /// Play then waits for the new play screen, not one already open. Throws BotFailure when
  /// there is no level catalogue or the level is not in it.
  void StartLevel(int level);

  /// The creature a tap should go to now, or null when none can be tapped: the wanted
  /// creature nearest the centre of the view whose counter is not full, or, with `anyKind`,
  /// the nearest creature of any kind. Only living creatures on screen count, whose collider is
  /// the one on top at their position and which no UI button covers.
  static PathObject* ChooseTarget(Engine::Runtime& runtime, bool anyKind);

  /// How the level stands: won once play closed with every counter full, LIVES with no life
  /// left, TIME once the countdown ran out; PLAYING otherwise (also before play opens).
  static Result Outcome();

  /// Plays the selected level to its end or to the limit. `frame` runs one frame and returns
  /// false once the game is over (it quit). Throws BotFailure when play does not open.
  Report Play(const std::function<bool()>& frame);
  /// Play taken apart for a host that owns the frame loop (a browser page): Begin once after
  /// StartLevel, then Step before every frame until it returns the report. Both throw
  /// BotFailure where Play would.
  void Begin();
  std::optional<Report> Step();

  static const char* ResultName(Result result);
  /// {"level", "result", "seconds", "score", "stars", "lives", "taps", "spawned", "peakAlive",
  /// "meanAlive"}.
  static nlohmann::ordered_json ToJson(const Report& report);

 private:
  void TapStep();
  bool WantsMistake() const;
  Report Finish(Result result, double playStart) const;
  void NoteSpawns();
  void CountAlive();

  Engine::Runtime& runtime_;
  Settings settings_;
  bool pressed_ = false;
  double nextLook_ = 0.0;
  Engine::Vector2 pressPoint_{};
  /// Whether the coming tap is a mistake; drawn when the bot starts looking.
  std::optional<bool> mistake_;
  /// The creature chosen in the previous frame and where it was, to aim ahead of it.
  struct Sighting {
    int id = 0;
    Engine::Vector3 position;
  };
  std::optional<Sighting> sighting_;
  /// The play screen that was open when StartLevel asked for a new one.
  Engine::Ref<GameManager> replaced_;
  int taps_ = 0;
  /// Waiting for play to open (until the deadline, unscaled seconds), or playing.
  bool opening_ = false;
  double openDeadline_ = 0.0;
  double limit_ = 0.0;
  double playStart_ = 0.0;
  double unscaledPlayStart_ = 0.0;
  std::vector<std::string> spawned_;
  /// Instance ids only grow, so creatures above this one are new since the last look.
  int lastSpawnId_ = 0;
  int peakAlive_ = 0;
  /// Creatures alive times the game seconds they were alive for, added up over play.
  double aliveSeconds_ = 0.0;
  double lastAliveCount_ = 0.0;
};

}  // namespace Swatfall::Game
