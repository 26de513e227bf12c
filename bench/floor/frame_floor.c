/* The frame floor: what this machine and renderer cost for the game's frames with no game at all.
 * It replays a draw log that the game wrote (SWATFALL_DRAW_LOG, see engine/render/backend/
 * DrawRecorder.hpp) in a plain SDL window of the game's size and renderer: the same textures (by
 * size, filled with an opaque disc on a clear ground, as sprites are), the same copies, turns,
 * tints, triangles, fills and clips, frame after frame, in a loop over the recorded frames.
 *
 *   frame_floor DRAW_LOG FRAMES FRAME_LOG
 *
 * writes FRAME_LOG in the game's frame log format (engine/driver/FrameLog.hpp), scene "Floor":
 * draw is the replay of the calls, flush and present as the game measures them. The renderer
 * comes from SDL_RENDER_DRIVER and vsync from SDL_RENDER_VSYNC, as for the game. */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* One drawing line of the log as a flat record. The kind letter decides which fields mean
   anything, and the rest stay zero because Load clears the record first. A G op refers to its
   vertices and indices by position, not by pointer, because those pools can move while they grow. */
typedef struct {
  char kind; /* F C X G R K E */
  int texture;
  SDL_Rect src;
  SDL_FRect dst;
  double angle;
  SDL_FPoint centre;
  int flip;
  int blend;
  SDL_Color color;
  int first, count;           /* vertices, G only */
  int firstIndex, indexCount; /* G only */
  int output[2];              /* F only */
  SDL_Rect rect;              /* F: viewport, K: clip */
} Op;

/* A growable array of equal items. Size and capacity count items, not bytes, and item is the byte
   size of one of them, so it must be set before the first Push. */
typedef struct {
  void* data;
  size_t size, capacity, item;
} Pool;

/* Returns the next slot, with contents not yet set, so the caller must fill it. The pointer holds
   only until the next Push to the same pool, which may move the data. */
static void* Push(Pool* p) {
  if (p->size == p->capacity) {
    p->capacity = p->capacity ? p->capacity * 2 : 1024;
    /* On the first call data is null and realloc acts as malloc, so capacity goes 0, 1024, 2048
       and so on without a special case. */
    p->data = realloc(p->data, p->capacity * p->item);
    if (!p->data) {
      fprintf(stderr, "frame_floor: out of memory\n");
      exit(1);
    }
  }
  return (char*)p->data + p->item * p->size++;
}

static Pool ops = {0, 0, 0, sizeof(Op)}, vertices = {0, 0, 0, sizeof(SDL_Vertex)},
            indices = {0, 0, 0, sizeof(int)};
typedef struct {
  int w, h;
  int opaque; /* the game copied it without blending */
} Texture;

static Pool sizes = {0, 0, 0, sizeof(Texture)}; /* by texture id - 1 */
/* Counts E lines. Load uses it to refuse a log without a finished frame. */
static int frames = 0;

/* Only the difference between two readings of the same clock is meaningful here. A clock that
   cannot be read gives 0. */
static double CpuSeconds(clockid_t clock) {
  struct timespec t;
  if (clock_gettime(clock, &t) != 0) return 0.0;
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

/* Ends the program with status 2 and never returns, so the readers carry on after a call to it
   without cleaning up or passing an error back. */
static void Bad(const char* file, int line) {
  fprintf(stderr, "frame_floor: %s:%d: not a draw log line\n", file, line);
  exit(2);
}

static int ReadColor(const char* s, SDL_Color* c) {
  unsigned r, g, b, a;
  if (sscanf(s, "%u %u %u %u", &r, &g, &b, &a) != 4) return 0;
  c->r = (Uint8)r, c->g = (Uint8)g, c->b = (Uint8)b, c->a = (Uint8)a;
  return 1;
}

/* Steps over the given number of space-separated fields and stops right behind the last one: " 10
   20 30" with 2 fields leaves " 30". At the end of the text it stays on the terminator, so the
   sscanf that follows finds nothing and the line is refused. */
static const char* Skip(const char* s, int fields) {
  while (fields-- > 0) {
    while (*s == ' ') ++s;
    while (*s && *s != ' ') ++s;
  }
  return s;
}

/* Reads the lines that follow a G line: one per vertex, then the indices if there are any. The
   counts in op must be set already. The line number comes by pointer so that Load keeps counting
   from the right place. */
static void ReadGeometry(FILE* f, const char* file, int* line, Op* op, int hasIndices) {
  char buf[256];
  op->first = (int)vertices.size;
  for (int i = 0; i < op->count; ++i) {
    SDL_Vertex* v = Push(&vertices);
    ++*line;
    if (!fgets(buf, sizeof buf, f) ||
        sscanf(buf, "%f %f %f %f", &v->position.x, &v->position.y, &v->tex_coord.x, &v->tex_coord.y) != 4 ||
        !ReadColor(Skip(buf, 4), &v->color))
      Bad(file, *line);
  }
  op->firstIndex = (int)indices.size;
  if (!hasIndices) return;
  for (int i = 0; i < op->indexCount; ++i) {
    int* index = Push(&indices);
    if (fscanf(f, "%d", index) != 1) Bad(file, *line);
  }
  /* Reading the last number leaves the newline in the stream. Without this step Load would take
     that remainder for a new line and refuse it. */
  ++*line;
  if (!fgets(buf, sizeof buf, f)) Bad(file, *line); /* the rest of the index line */
}

/* Reads the fields C and X share: texture, source and target rectangle (1 to 9), colour (10 to 13)
   and blend flag (14). X adds angle, centre and flip after those, hence the skips of 9, 13 and 14. */
static void ReadCopy(const char* buf, const char* file, int line, Op* op) {
  if (sscanf(buf + 1, "%d %d %d %d %d %f %f %f %f", &op->texture, &op->src.x, &op->src.y, &op->src.w,
             &op->src.h, &op->dst.x, &op->dst.y, &op->dst.w, &op->dst.h) != 9 ||
      !ReadColor(Skip(buf + 1, 9), &op->color) || sscanf(Skip(buf + 1, 13), "%d", &op->blend) != 1)
    Bad(file, line);
  /* Ids start at 1, and a texture must be declared by a T line before its first copy. With three
     declared, ids 1 to 3 pass and 4 is refused. */
  if (op->texture < 1 || op->texture > (int)sizes.size) Bad(file, line);
  /* A single unblended copy marks the texture opaque for the whole run. That works because main
     makes the textures only after the full log is loaded. */
  if (!op->blend) ((Texture*)sizes.data)[op->texture - 1].opaque = 1;
  if (op->kind == 'X' &&
      sscanf(Skip(buf + 1, 14), "%lf %f %f %d", &op->angle, &op->centre.x, &op->centre.y, &op->flip) != 4)
    Bad(file, line);
}

static void Load(const char* file) {
  FILE* f = fopen(file, "r");
  if (!f) {
    fprintf(stderr, "frame_floor: cannot read %s\n", file);
    exit(2);
  }
  char buf[512];
  int line = 0;
  while (fgets(buf, sizeof buf, f)) {
    ++line;
    if (buf[0] == 'T') {
      int id, w, h;
      /* Ids must arrive as 1, 2, 3 and so on, which is what lets id - 1 serve as the index into
         sizes. */
      if (sscanf(buf + 1, "%d %d %d", &id, &w, &h) != 3 || id != (int)sizes.size + 1) Bad(file, line);
      Texture* s = Push(&sizes);
      s->w = w, s->h = h, s->opaque = 0;
      continue;
    }
    Op* op = Push(&ops);
    /* DrawFrame looks at texture and src.w for every kind of op, so fields that a line does not
       set have to be zero. */
    memset(op, 0, sizeof *op);
    op->kind = buf[0];
    switch (op->kind) {
      case 'F':
        if (sscanf(buf + 1, "%d %d %d %d %d %d", &op->output[0], &op->output[1], &op->rect.x, &op->rect.y,
                   &op->rect.w, &op->rect.h) != 6 ||
            !ReadColor(Skip(buf + 1, 6), &op->color))
          Bad(file, line);
        break;
      case 'C':
      case 'X':
        ReadCopy(buf, file, line, op);
        break;
      case 'G':
        if (sscanf(buf + 1, "%d %d %d", &op->texture, &op->count, &op->indexCount) != 3) Bad(file, line);
        ReadGeometry(f, file, &line, op, op->indexCount > 0);
        break;
      case 'R':
        if (sscanf(buf + 1, "%f %f %f %f", &op->dst.x, &op->dst.y, &op->dst.w, &op->dst.h) != 4 ||
            !ReadColor(Skip(buf + 1, 4), &op->color))
          Bad(file, line);
        break;
      case 'K':
        if (sscanf(buf + 1, "%d %d %d %d", &op->rect.x, &op->rect.y, &op->rect.w, &op->rect.h) != 4)
          Bad(file, line);
        break;
      case 'E':
        /* The E op also stays in ops, where DrawFrame uses it as the mark to stop at. */
        ++frames;
        break;
      default:
        Bad(file, line);
    }
  }
  fclose(f);
  if (frames == 0) {
    fprintf(stderr, "frame_floor: %s holds no whole frame\n", file);
    exit(2);
  }
}

/* An opaque disc on a clear ground, like a sprite's raster, or opaque all over. */
static SDL_Texture* MakeTexture(SDL_Renderer* renderer, int w, int h, int opaque) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return NULL;
  for (int y = 0; y < h; ++y) {
    /* The pitch is the row length in bytes and may include padding, so rows are stepped in bytes
       before the cast to pixels. */
    Uint32* row = (Uint32*)((Uint8*)s->pixels + y * s->pitch);
    for (int x = 0; x < w; ++x) {
      /* Pixel centres scaled to -0.5 to 0.5 on both axes, so a squared distance below 0.25 is
         inside a disc that touches the edges, or an ellipse if w and h differ. In a 4 by 4 texture
         the corner gives 0.28 and stays clear, while its neighbour gives 0.16 and is filled. */
      const float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
      row[x] = opaque || dx * dx + dy * dy < 0.25f ? 0xff6a8f3au : 0x00000000u;
    }
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
  SDL_FreeSurface(s);
  if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

/* Tint and blend mode stay on the texture between draws, so they are set again before each copy. */
static void Tint(SDL_Texture* t, SDL_Color c, int blend) {
  SDL_SetTextureColorMod(t, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(t, c.a);
  SDL_SetTextureBlendMode(t, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
}

/* Starts a frame from a known state, since the viewport and clip of the frame before are still
   set. If the viewport fills the output, one clear in the frame's colour is enough. Otherwise the
   output is cleared to black and only the viewport gets the colour, which leaves black bars around
   it. */
static void BeginFrame(SDL_Renderer* r, const Op* op) {
  const int whole =
      op->rect.x == 0 && op->rect.y == 0 && op->rect.w == op->output[0] && op->rect.h == op->output[1];
  SDL_RenderSetViewport(r, NULL);
  SDL_RenderSetClipRect(r, NULL);
  if (whole)
    SDL_SetRenderDrawColor(r, op->color.r, op->color.g, op->color.b, op->color.a);
  else
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  SDL_RenderSetViewport(r, &op->rect);
  /* Clip rectangles are relative to the viewport, so this one starts at 0, 0 and not at rect.x,
     rect.y. */
  SDL_Rect clip = {0, 0, op->rect.w, op->rect.h};
  SDL_RenderSetClipRect(r, &clip);
  if (!whole) {
    /* Without blending the colour replaces the black even if its alpha is below 255. Blending is
       switched back on afterwards because translucent R fills count on it. */
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, op->color.r, op->color.g, op->color.b, op->color.a);
    SDL_RenderFillRect(r, NULL);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  }
}

/* Draws the recorded frame that starts at ops[at]; returns the index after its end. */
static size_t DrawFrame(SDL_Renderer* r, SDL_Texture** textures, size_t at) {
  const Op* all = ops.data;
  for (; at < ops.size && all[at].kind != 'E'; ++at) {
    const Op* op = &all[at];
    /* Id 0 means no texture, which a G op may use for plain coloured triangles. */
    SDL_Texture* t = op->texture > 0 ? textures[op->texture - 1] : NULL;
    /* A source without width stands for the whole texture. */
    const SDL_Rect* src = op->src.w > 0 ? &op->src : NULL;
    switch (op->kind) {
      case 'F':
        BeginFrame(r, op);
        break;
      case 'C':
        Tint(t, op->color, op->blend);
        SDL_RenderCopyF(r, t, src, &op->dst);
        break;
      case 'X':
        Tint(t, op->color, op->blend);
        SDL_RenderCopyExF(r, t, src, &op->dst, op->angle, &op->centre, (SDL_RendererFlip)op->flip);
        break;
      case 'G':
        /* Triangles carry a colour per vertex, so the texture gets a neutral tint and normal
           blending, whatever an earlier copy left on it. */
        if (t) Tint(t, (SDL_Color){255, 255, 255, 255}, 1);
        SDL_RenderGeometry(r, t, (SDL_Vertex*)vertices.data + op->first, op->count,
                           op->indexCount ? (int*)indices.data + op->firstIndex : NULL, op->indexCount);
        break;
      case 'R': /* an opaque fill is a plain copy, as in the game */
        SDL_SetRenderDrawColor(r, op->color.r, op->color.g, op->color.b, op->color.a);
        if (op->color.a == 255) SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_RenderFillRectF(r, &op->dst);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        break;
      case 'K':
        SDL_RenderSetClipRect(r, &op->rect);
        break;
    }
  }
  /* Steps past the E, or back to the start after the last op. With 10 ops and an E at 4 and 9, the
     calls return 5, 0, 5 and so on. */
  return at + 1 < ops.size ? at + 1 : 0;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: frame_floor DRAW_LOG FRAMES FRAME_LOG\n");
    return 2;
  }
  Load(argv[1]);
  /* Text that is not a number gives 0, which the check below refuses together with negative
     counts. */
  const long count = strtol(argv[2], NULL, 10);
  FILE* out = fopen(argv[3], "w");
  if (!out || count <= 0) {
    fprintf(stderr, "frame_floor: cannot write %s, or no frame count\n", argv[3]);
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    fprintf(stderr, "frame_floor: SDL: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  /* As the game does: batched draws, and the software picture shown by the X server directly. */
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  /* The hints are set first so that they are in force when the renderer is made. Software drawing
     is the fallback when no accelerated renderer with vsync can be had. */
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : NULL;
  if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    fprintf(stderr, "frame_floor: window or renderer: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  /* The extra element keeps the request above zero bytes, for which calloc may return null, when
     the log declares no textures. */
  SDL_Texture** textures = calloc(sizes.size + 1, sizeof *textures);
  for (size_t i = 0; i < sizes.size; ++i) {
    const Texture* s = (Texture*)sizes.data + i;
    textures[i] = MakeTexture(renderer, s->w, s->h, s->opaque);
    if (!textures[i]) {
      fprintf(stderr, "frame_floor: texture %dx%d: %s\n", s->w, s->h, SDL_GetError());
      return 1;
    }
  }
  const double freq = (double)SDL_GetPerformanceFrequency();
  size_t at = 0;
  for (long frame = 0; frame < count; ++frame) {
    const Uint64 start = SDL_GetPerformanceCounter();
    const double thread = CpuSeconds(CLOCK_THREAD_CPUTIME_ID), process = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) frame = count;
    at = DrawFrame(renderer, textures, at);
    const Uint64 drawn = SDL_GetPerformanceCounter();
    const double displayCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    /* With batching on, the replay may only queue its draws. The explicit flush gives the cost of
       handing them over its own column, apart from the present. */
    SDL_RenderFlush(renderer);
    const Uint64 flushed = SDL_GetPerformanceCounter();
    SDL_RenderPresent(renderer);
    const Uint64 shown = SDL_GetPerformanceCounter();
    const double shownCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    /* Times are in milliseconds: whole frame, draw, flush and present, where the first is the sum
       of the other three. Then comes CPU time: this thread up to the end of the draw, this thread
       in flush and present, and the whole process. At 1,000,000,000 ticks a second, 16,700,000
       ticks print as 16.700. */
    fprintf(out, "%.3f %.3f %.3f %.3f %.3f %.3f %.3f Floor\n", (shown - start) / freq * 1e3,
            (drawn - start) / freq * 1e3, (flushed - drawn) / freq * 1e3, (shown - flushed) / freq * 1e3,
            (displayCpu - thread) * 1e3, (shownCpu - displayCpu) * 1e3,
            (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process) * 1e3);
  }
  fclose(out);
  /* Textures go before the renderer, because destroying the renderer also frees the textures that
     belong to it. */
  for (size_t i = 0; i < sizes.size; ++i) SDL_DestroyTexture(textures[i]);
  free(textures);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
