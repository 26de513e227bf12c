#pragma once
// A real preference store in a fresh temporary folder, set as the game's current store, with
// helpers that read and write entries by their plain (unscrambled) key and value.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/PlayerPrefs.hpp"
#include "utility/Base64.hpp"

namespace Swatfall::UtilityTest {

class TempStore {
 public:
  TempStore() {
    std::string pattern = (std::filesystem::temp_directory_path() / "swatfall-store-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    root_ = pattern;
    Restart();
  }
  ~TempStore() {
    Engine::PlayerPrefs::SetStore(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempStore(const TempStore&) = delete;
  TempStore& operator=(const TempStore&) = delete;

  /// What the next start of the game sees: a new store opened on the same folder. Changes not
  /// saved are lost, as when the game is killed.
  void Restart() {
    store_ = std::make_unique<Engine::PrefsStore>();
    if (!store_->Open(folder())) throw std::runtime_error("cannot open the store");
    Engine::PlayerPrefs::SetStore(store_.get());
  }

  Engine::PrefsStore& store() { return *store_; }
  std::filesystem::path folder() const { return root_ / "data"; }
  bool fileExists() const { return std::filesystem::exists(folder() / Engine::PrefsStore::kFileName); }

  /// Puts an entry in memory, scrambled as the game does, without saving.
  void SetPlain(const std::string& key, const std::string& value) {
    store_->SetString(Utility::Base64::Encrypt(key), Utility::Base64::Encrypt(value));
  }
  /// Puts a raw stored text under the scrambled key (for values that do not unscramble).
  void SetRaw(const std::string& key, const std::string& storedText) {
    store_->SetString(Utility::Base64::Encrypt(key), storedText);
  }
  bool HasPlain(const std::string& key) const { return store_->HasKey(Utility::Base64::Encrypt(key)); }
  /// The unscrambled value under a plain key; "<absent>" when there is none.
  std::string PlainValue(const std::string& key) const {
    const std::string k = Utility::Base64::Encrypt(key);
    if (!store_->HasKey(k)) return "<absent>";
    return Utility::Base64::Decrypt(store_->GetString(k));
  }

 private:
  std::filesystem::path root_;
  std::unique_ptr<Engine::PrefsStore> store_;
};

}  // namespace Swatfall::UtilityTest
