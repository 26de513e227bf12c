/*
 * Writes SDL draw calls as lines of text, for chosen frames only. BeginFrame decides whether the
 * coming frame is recorded, and the draw calls up to EndFrame write nothing unless it is, so a
 * frame must be opened before its draws and closed after them. Textured draws pass through IdOf,
 * which numbers each texture and declares it ahead of its use; the numbering carries on from one
 * recorded frame to the next.
 */
#include "engine/render/backend/DrawRecorder.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Engine {

std::unique_ptr<DrawRecorder> DrawRecorder::Open(const std::filesystem::path& file, int everyNth,
                                                 std::string* error) {
  std::FILE* f = std::fopen(file.string().c_str(), "w");
  if (!f) {
    if (error) *error = "cannot write the draw log \"" + file.string() + "\": " + std::strerror(errno);
    return nullptr;
  }
  // BeginFrame divides by this number, so anything below 1 is raised to 1.
  return std::unique_ptr<DrawRecorder>(new DrawRecorder(f, std::max(everyNth, 1)));
}

DrawRecorder::~DrawRecorder() { std::fclose(file_); }

void DrawRecorder::BeginFrame(SDL_Point output, const SDL_Rect& viewport, SDL_Color clear) {
  // frame_ starts at -1, so the first frame is number 0 and is recorded; with everyNth_ 3 the
  // recorded ones are 0, 3, 6 and so on.
  recording_ = ++frame_ % everyNth_ == 0;
  if (!recording_) return;
  std::fprintf(file_, "F %d %d %d %d %d %d %u %u %u %u\n", output.x, output.y, viewport.x, viewport.y,
               viewport.w, viewport.h, clear.r, clear.g, clear.b, clear.a);
}

int DrawRecorder::IdOf(SDL_Texture* texture) {
  if (!texture) return 0;
  int w = 0, h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  auto it = ids_.find(texture);
  // A texture freed and another made at the same address is told apart by its size at least.
  if (it != ids_.end() && it->second.width == w && it->second.height == h) return it->second.id;
  // A texture of another size at a known address gets a fresh number, so lines already written
  // keep their meaning.
  const Known known{nextId_++, w, h};
  ids_[texture] = known;
  std::fprintf(file_, "T %d %d %d\n", known.id, w, h);
  return known.id;
}

void DrawRecorder::WriteSource(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst) {
  // Tint and blend mode are read back from the texture, so the caller must set them before it
  // reports the draw.
  Uint8 r = 255, g = 255, b = 255, a = 255;
  SDL_GetTextureColorMod(texture, &r, &g, &b);
  SDL_GetTextureAlphaMod(texture, &a);
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(texture, &blend);
  const SDL_Rect s = src ? *src : SDL_Rect{0, 0, 0, 0};
  std::fprintf(file_, " %d %d %d %d %.2f %.2f %.2f %.2f %u %u %u %u %d", s.x, s.y, s.w, s.h, dst.x, dst.y,
               dst.w, dst.h, r, g, b, a, blend == SDL_BLENDMODE_NONE ? 0 : 1);
}

void DrawRecorder::Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst) {
  if (!recording_) return;
  // IdOf may write a T line of its own, so it has to run before this line is begun.
  const int id = IdOf(texture);
  std::fprintf(file_, "C %d", id);
  WriteSource(texture, src, dst);
  std::fputc('\n', file_);
}

void DrawRecorder::CopyEx(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, double angle,
                          const SDL_FPoint& centre, SDL_RendererFlip flip) {
  if (!recording_) return;
  const int id = IdOf(texture);
  std::fprintf(file_, "X %d", id);
  WriteSource(texture, src, dst);
  std::fprintf(file_, " %.3f %.2f %.2f %d\n", angle, centre.x, centre.y, static_cast<int>(flip));
}

void DrawRecorder::Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices,
                            int indexCount) {
  if (!recording_) return;
  const int id = IdOf(texture);
  std::fprintf(file_, "G %d %d %d\n", id, count, indices ? indexCount : 0);
  for (int i = 0; i < count; ++i) {
    const SDL_Vertex& v = vertices[i];
    std::fprintf(file_, "%.2f %.2f %.4f %.4f %u %u %u %u\n", v.position.x, v.position.y, v.tex_coord.x,
                 v.tex_coord.y, v.color.r, v.color.g, v.color.b, v.color.a);
  }
  if (!indices) return;
  for (int i = 0; i < indexCount; ++i) std::fprintf(file_, i ? " %d" : "%d", indices[i]);
  std::fputc('\n', file_);
}

void DrawRecorder::Fill(const SDL_FRect& rect, SDL_Color color) {
  if (!recording_) return;
  std::fprintf(file_, "R %.2f %.2f %.2f %.2f %u %u %u %u\n", rect.x, rect.y, rect.w, rect.h, color.r, color.g,
               color.b, color.a);
}

void DrawRecorder::Clip(const SDL_Rect& clip) {
  if (!recording_) return;
  std::fprintf(file_, "K %d %d %d %d\n", clip.x, clip.y, clip.w, clip.h);
}

void DrawRecorder::EndFrame() {
  if (!recording_) return;
  std::fputs("E\n", file_);
  // Calls that come between frames, such as a clip change, are then left out of the log.
  recording_ = false;
}

}  // namespace Engine
