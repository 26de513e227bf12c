/* The start-up floor: the least a game on SDL2, SDL_ttf and SDL_mixer does before its first frame.
 * It opens the video and the sound device, a window of the game's size with the same kind of
 * renderer, one font and one line of text, then presents one frame. scripts/start-time.py runs it
 * side by side with the game and compares the two.
 *
 * With SWATFALL_LAUNCH_NS set (the launcher's CLOCK_MONOTONIC in nanoseconds), prints
 *   first-frame wall_ms=W cpu_ms=C
 * on stderr right after the first present, as the game does, and exits without tearing down. */
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

static const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

static void ReportFirstFrame(void) {
  const char* launch = getenv("SWATFALL_LAUNCH_NS");
  if (!launch) return;
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  double wall = ((double)now.tv_sec * 1e9 + (double)now.tv_nsec - strtod(launch, NULL)) / 1e6;
  struct rusage use;
  getrusage(RUSAGE_SELF, &use);
  double cpu = (use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 +
               (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3;
  fprintf(stderr, "first-frame wall_ms=%.3f cpu_ms=%.3f\n", wall, cpu);
}

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_AUDIO) != 0) {
    fprintf(stderr, "start_floor: SDL: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    fprintf(stderr, "start_floor: window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    fprintf(stderr, "start_floor: renderer: %s\n", SDL_GetError());
    return 1;
  }
  if (TTF_Init() != 0) {
    fprintf(stderr, "start_floor: ttf: %s\n", TTF_GetError());
    return 1;
  }
  TTF_Font* font = TTF_OpenFont(kFont, 48);
  if (!font) {
    fprintf(stderr, "start_floor: font: %s\n", TTF_GetError());
    return 1;
  }
  /* No sound device is not fatal for the game either. */
  int mixer = Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
  SDL_Color white = {255, 255, 255, 255};
  SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Swatfall", white);
  SDL_Texture* texture = text ? SDL_CreateTextureFromSurface(renderer, text) : NULL;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  SDL_SetRenderDrawColor(renderer, 30, 60, 90, 255);
  SDL_RenderClear(renderer);
  if (texture) {
    SDL_Rect dst = {40, 40, text->w, text->h};
    SDL_RenderCopy(renderer, texture, NULL, &dst);
  }
  SDL_RenderPresent(renderer);
  ReportFirstFrame();
  fflush(stderr);
  if (getenv("SWATFALL_LAUNCH_NS")) _exit(0); /* the teardown is not part of the start */
  if (mixer) Mix_CloseAudio();
  SDL_DestroyTexture(texture);
  SDL_FreeSurface(text);
  TTF_CloseFont(font);
  TTF_Quit();
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
