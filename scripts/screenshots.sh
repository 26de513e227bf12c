#!/usr/bin/env bash
# Takes the screenshots in docs/: every scene and dialog at 1080x1920, and the level list, the
# play screen and the win dialog on a tall phone (1080x2400) and a desktop window (1920x1080).
# Each shot runs the built game headless on a fresh data folder with a short script.
# Usage: bash scripts/screenshots.sh [BUILD_DIR] (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
exe="${1:-build}/swatfall"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p docs

# shot NAME SIZE SCENE-ARGS STEPS: STEPS is the JSON of the steps before the screenshot.
shot() {
  local name="$1" size="$2" args="$3" steps="$4"
  rm -rf "$work/data"
  printf '[%s, {"screenshot": "%s"}, {"quit": true}]' "$steps" "$PWD/docs/$name.png" > "$work/script.json"
  # shellcheck disable=SC2086
  "$exe" --headless --size "$size" --data-dir "$work/data" $args --script "$work/script.json" > "$work/out" 2>&1 ||
    { cat "$work/out"; echo "screenshot $name failed"; exit 1; }
}

play='{"wait": 6}'
# A real win by the bot, so the heads-up display and the dialog show the same score.
win='{"wait": 4.5}, {"bot": true}, {"wait": 3.5}'
for size in 1080x1920 1080x2400 1920x1080; do
  suffix=""; [ "$size" = 1080x1920 ] || suffix="_$size"
  shot "levels$suffix" "$size" "--scene Levels" '{"wait": 3}'
  shot "game_play$suffix" "$size" "--level 5" "$play"
  shot "game_win_dialog$suffix" "$size" "--level 1" "$win"
done
shot main 1080x1920 "--scene Main" '{"wait": 2}'
shot howtoplay 1080x1920 "--scene HowToPlay" '{"wait": 2}'
shot missions 1080x1920 "--scene Missions" '{"wait": 2}'
shot settings 1080x1920 "--scene Settings" '{"wait": 2}'
shot about 1080x1920 "--scene About" '{"wait": 2}'
shot exit_dialog 1080x1920 "--scene Main" '{"wait": 2}, {"call": "UIEvents", "method": "ShowExitConfirmDialog"}, {"wait": 1}'
shot reset_dialog 1080x1920 "--scene Settings" '{"wait": 2}, {"call": "UIEvents", "method": "ShowResetGameConfirmDialog"}, {"wait": 1}'
shot levels_play_dialog 1080x1920 "--scene Levels" '{"wait": 3}, {"call": "UIEvents", "method": "ShowPlayConfirmDialog", "arg": 1}, {"wait": 1}'
shot levels_locked_dialog 1080x1920 "--scene Levels" '{"wait": 3}, {"call": "UIEvents", "method": "ShowLockedDialog"}, {"wait": 1}'
shot levels_completed_dialog 1080x1920 "--scene Levels" '{"wait": 3}, {"call": "UIEvents", "method": "ShowLevelsCompletedDialog"}, {"wait": 1}'
shot game_targets_dialog 1080x1920 "--level 5" '{"wait": 1.5}'
shot game_no_lives_dialog 1080x1920 "--level 5" '{"wait": 6}, {"call": "UIEvents", "method": "ShowNoLivesDialog"}, {"wait": 1}'
shot game_no_time_dialog 1080x1920 "--level 5" '{"wait": 6}, {"call": "UIEvents", "method": "ShowTimeOutDialog"}, {"wait": 1}'
shot game_leave_dialog 1080x1920 "--level 5" '{"wait": 6}, {"call": "UIEvents", "method": "ShowLeaveConfirmDialog"}, {"wait": 1}'
shot game_pause_dialog 1080x1920 "--level 5" '{"wait": 6}, {"tap": "Canvas/HUD/TopBar/PauseButton"}, {"wait": 1}'
shot game_renew_dialog 1080x1920 "--level 5" '{"wait": 6}, {"tap": "Canvas/BoosterBar/Bang"}, {"wait": 0.3},
  {"tap": "Canvas/BoosterBar/Bang"}, {"wait": 0.3}, {"tap": "Canvas/BoosterBar/Bang"}, {"wait": 0.3},
  {"tap": "Canvas/BoosterBar/Bang"}, {"wait": 1}'
shot game_reward_countdown 1080x1920 "--level 5" '{"wait": 6}, {"tap": "Canvas/BoosterBar/Bang"}, {"wait": 0.3},
  {"tap": "Canvas/BoosterBar/Bang"}, {"wait": 0.3}, {"tap": "Canvas/BoosterBar/Bang"}, {"wait": 0.3},
  {"tap": "Canvas/BoosterBar/Bang"}, {"wait": 0.5}, {"tap": "Canvas/RenewBoosterDialog/NoButton"}, {"wait": 2}'
shot game_last_seconds 1080x1920 "--level 5" '{"wait": 6}, {"call": "Timer", "method": "IncreaseTime", "arg": -3.3}, {"wait": 0.55}'
echo "screenshots written to docs/"
