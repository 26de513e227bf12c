#!/usr/bin/env bash
# The visual record in docs/: every screen and dialog at 1080x1920 as its own picture, the level
# list, play and the win dialog also on a tall phone (1080x2400) and a desktop window
# (1920x1080), and for every screen shape the layout check covers one contact sheet,
# docs/sheet_WxH.png, with every screen and dialog at that shape, labelled. Each shot runs the
# built game headless on a fresh data folder with a short script, a few at a time.
#
# Usage: bash scripts/screenshots.sh [BUILD_DIR]           refresh docs/ (default: build)
#        bash scripts/screenshots.sh BUILD_DIR --key DIR   only the key screens at 1080x1920, into
#                                                          DIR (what the screenshot test compares)
# After a change of look: run the first form, open the pictures that changed, commit docs/.
# docs/web_*.png come from the browser: bash scripts/ci-web.sh --docs.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="${1:-build}"
exe="$(cd "$build" 2>/dev/null && pwd)/swatfall"
[ -x "$exe" ] || { echo "screenshots: no swatfall in $build (build first)"; exit 1; }
keyOnly=""
if [ "${2:-}" = "--key" ]; then
  keyOnly="$(mkdir -p "${3:?--key needs a folder}" && cd "$3" && pwd)"
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
jobs=$(nproc); [ "$jobs" -gt 4 ] && jobs=4
shots=0

# queue FILE SIZE ARGS STEPS: one shot, as a small job script; STEPS is the JSON of the steps
# before the screenshot.
queue() {
  local file="$1" size="$2" args="$3" steps="$4" id
  id=$((shots += 1))
  mkdir -p "$(dirname "$file")"
  printf '[%s, {"screenshot": "%s"}, {"quit": true}]' "$steps" "$file" > "$work/$id.json"
  # shellcheck disable=SC2086
  { printf '%q ' "$exe" --headless --size "$size" --data-dir "$work/data_$id" $args --script "$work/$id.json"
    printf '> %q 2>&1 || { cat %q; echo "screenshot %s failed"; exit 1; }\n' "$work/$id.out" "$work/$id.out" "$file"
  } > "$work/$id.sh"
}

play='{"wait": 6}'
call='{"call": "UIEvents", "method": '
bang='{"tap": "Canvas/BoosterBar/Bang"}, {"wait": 0.3}'
# A real win by the bot, so the heads-up display and the dialog show the same score.
win='{"wait": 4.5}, {"bot": true}, {"wait": 3.5}'

# screens DIR SIZE [key]: every screen and dialog at SIZE as DIR/NAME.png (with "key": only the
# key screens), each also listed for the shape's contact sheet. Columns: key|name|args|steps.
screens() {
  local dir="$1" size="$2" key="${3:-}" k name args steps
  while IFS='|' read -r k name args steps; do
    [ -n "$key" ] && [ "$k" != key ] && continue
    queue "$dir/$name.png" "$size" "$args" "$steps"
    echo "shot $name $dir/$name.png" >> "$work/sheet_$size.txt"
  done <<LIST
key|main|--scene Main|{"wait": 2}
|exit_dialog|--scene Main|{"wait": 2}, ${call}"ShowExitConfirmDialog"}, {"wait": 1}
key|howtoplay|--scene HowToPlay|{"wait": 2}
key|missions|--scene Missions|{"wait": 2}
key|settings|--scene Settings|{"wait": 2}
|reset_dialog|--scene Settings|{"wait": 2}, ${call}"ShowResetGameConfirmDialog"}, {"wait": 1}
key|about|--scene About|{"wait": 2}
key|levels|--scene Levels|{"wait": 3}
key|levels_play_dialog|--scene Levels|{"wait": 3}, ${call}"ShowPlayConfirmDialog", "arg": 1}, {"wait": 1}
|levels_locked_dialog|--scene Levels|{"wait": 3}, ${call}"ShowLockedDialog"}, {"wait": 1}
|levels_completed_dialog|--scene Levels|{"wait": 3}, ${call}"ShowLevelsCompletedDialog"}, {"wait": 1}
key|game_targets_dialog|--level 5|{"wait": 1.5}
|game_play|--level 5|$play
|game_hud_arrows|--level 1|$play
|game_last_seconds|--level 5|$play, {"call": "Timer", "method": "IncreaseTime", "arg": -3.3}, {"wait": 0.55}
key|game_pause_dialog|--level 5|$play, {"tap": "Canvas/HUD/TopBar/PauseButton"}, {"wait": 1}
|game_leave_dialog|--level 5|$play, ${call}"ShowLeaveConfirmDialog"}, {"wait": 1}
key|game_no_lives_dialog|--level 5|$play, ${call}"ShowNoLivesDialog"}, {"wait": 1}
|game_no_time_dialog|--level 5|$play, ${call}"ShowTimeOutDialog"}, {"wait": 1}
|game_renew_dialog|--level 5|$play, $bang, $bang, $bang, {"tap": "Canvas/BoosterBar/Bang"}, {"wait": 1}
|game_reward_countdown|--level 5|$play, $bang, $bang, $bang, {"tap": "Canvas/BoosterBar/Bang"}, {"wait": 0.5}, {"tap": "Canvas/RenewBoosterDialog/NoButton"}, {"wait": 2}
|game_win_dialog|--level 1|$win
|game_win_dialog_last_level|--level 45|$win
LIST
}

sizes="1080x1920 720x1280 1080x2400 1440x3200 1920x1080 1536x2048 2048x1536"
if [ -n "$keyOnly" ]; then
  screens "$keyOnly" 1080x1920 key
else
  screens "$root/docs" 1080x1920
  for size in ${sizes#1080x1920 }; do screens "$work/$size" "$size"; done
  queue "$root/docs/gallery.png" 1080x1920 "--content $root/tests/data/gallery --scene Gallery" '{"wait": 2}'
fi
printf '%s\n' "$work"/*.sh | xargs -P "$jobs" -n 1 bash
if [ -n "$keyOnly" ]; then echo "key screenshots written to $keyOnly/"; exit 0; fi

for size in 1080x2400 1920x1080; do
  for name in levels game_play game_win_dialog; do cp "$work/$size/$name.png" "docs/${name}_$size.png"; done
done
for size in $sizes; do
  { echo "out $root/docs/sheet_$size.png"; echo "title Swatfall at ${size/x/ x } px: every screen and dialog"
    cat "$work/sheet_$size.txt"; } > "$work/sheet_$size.manifest"
  "$exe" --contact-sheet "$work/sheet_$size.manifest" > /dev/null
done
echo "$shots screenshots and $(wc -w <<< "$sizes") contact sheets written to docs/"
