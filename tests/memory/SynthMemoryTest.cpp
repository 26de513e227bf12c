// How much heap sound needs: every allocation through operator new is counted, live and at its
// peak, so a buffer of a whole piece of music shows however briefly it lives.
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/RecipeLoader.hpp"
#include "engine/audio/Synth.hpp"
#include "engine/audio/SynthStream.hpp"
#include "support/TestPaths.hpp"

namespace {

std::atomic<size_t> g_live{0}, g_peak{0};

void* Allocate(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  const size_t now = g_live += malloc_usable_size(p);
  for (size_t peak = g_peak; now > peak && !g_peak.compare_exchange_weak(peak, now);) {
  }
  return p;
}

void Free(void* p) {
  if (!p) return;
  g_live -= malloc_usable_size(p);
  std::free(p);
}

/// The most heap in use at once while `work` ran, beyond what was in use when it started.
template <class Work>
size_t PeakDuring(Work work) {
  const size_t before = g_live;
  g_peak = before;
  work();
  return g_peak - before;
}

constexpr size_t kKilobyte = 1024;

const std::filesystem::path kMusic = std::filesystem::path(TestPaths::Content()) / "audio" / "music.json";

TEST(SynthMemory, AWholeRenderNeedsLittleBesidesItsResult) {
  std::string error;
  const auto recipe = Engine::RecipeLoader::Load(kMusic, &error);
  ASSERT_TRUE(recipe) << error;
  size_t bytes = 0;
  const size_t peak = PeakDuring([&] { bytes = Engine::Synth::Render(*recipe).size() * sizeof(int16_t); });
  ASSERT_GT(bytes, 10 * kKilobyte * kKilobyte) << "a piece of music is the fixture";
  EXPECT_LT(peak - bytes, 512 * kKilobyte);
}

TEST(SynthMemory, MusicIsNeverHeldWhole) {
  // Loading the clip, starting a playback and hearing ten seconds of it stay small.
  std::string error;
  std::shared_ptr<Engine::AudioClip> clip;
  const size_t load = PeakDuring([&] { clip = Engine::AudioClip::Load(kMusic, &error); });
  ASSERT_TRUE(clip) << error;
  ASSERT_TRUE(clip->streamed());
  ASSERT_GT(clip->length(), 60.0f);
  EXPECT_LT(load, 2048 * kKilobyte);
  std::vector<int16_t> block(2 * 1024);
  const size_t play = PeakDuring([&] {
    auto stream = clip->OpenStream(Engine::Synth::kSampleRate);
    for (int i = 0; i < 10 * 44100 / 1024; ++i) stream->Render(block.data(), 1024);
  });
  EXPECT_LT(play, 512 * kKilobyte);
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, size_t) noexcept { Free(p); }
void operator delete[](void* p, size_t) noexcept { Free(p); }
// The nothrow forms too (std::stable_sort's buffer): every new must pair with the delete above.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }
