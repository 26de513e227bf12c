#pragma once
// Writes the SDL draw calls of every Nth drawn frame to a text file, so that a plain SDL program
// (bench/floor/frame_floor.c) can replay the same quads, textures and triangles through the same
// renderer and show what the machine itself costs for a frame of the game.
//
// One line per call: "F ow oh vx vy vw vh r g b a" begins a frame (output size, viewport, clear
// colour), "T id w h" makes a texture before its first use, "C id sx sy sw sh dx dy dw dh r g b a blend"
// copies (sw 0: the whole texture; blend 0: copied without blending, the texture is opaque), "X ... angle cx
// cy flip" copies turned or flipped, "G id n ni" is followed by n vertex lines "x y u v r g b a" and one line
// of ni indices (id 0: untextured), "R x y w h r g b a" fills, "K x y w h" sets the clip rect, "E" ends the
// frame.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

namespace Engine {

class DrawRecorder {
 public:
  /// Records one drawn frame in `everyNth` (at least 1); nullptr with `*error` naming the file if
  /// it cannot be written.
  static std::unique_ptr<DrawRecorder> Open(const std::filesystem::path& file, int everyNth,
                                            std::string* error);
  ~DrawRecorder();
  DrawRecorder(const DrawRecorder&) = delete;
  DrawRecorder& operator=(const DrawRecorder&) = delete;

  /// Starts the next drawn frame; the calls below write only while it is one that is recorded.
  void BeginFrame(SDL_Point output, const SDL_Rect& viewport, SDL_Color clear);
  bool recording() const { return recording_; }
  void Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst);
  void CopyEx(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, double angle,
              const SDL_FPoint& centre, SDL_RendererFlip flip);
  void Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices,
                int indexCount);
  void Fill(const SDL_FRect& rect, SDL_Color color);
  void Clip(const SDL_Rect& clip);
  void EndFrame();

 private:
  DrawRecorder(std::FILE* file, int everyNth) : file_(file), everyNth_(everyNth) {}
  /// The texture's number in the file, declaring it first if it is new (or new at this address).
  int IdOf(SDL_Texture* texture);
  void WriteSource(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst);

  struct Known {
    int id;
    int width;
    int height;
  };
  std::FILE* file_;
  int everyNth_;
  std::int64_t frame_ = -1;
  bool recording_ = false;
  int nextId_ = 1;
  std::unordered_map<SDL_Texture*, Known> ids_;
};

}  // namespace Engine
