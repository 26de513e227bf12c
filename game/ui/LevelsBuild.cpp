// The level list made from the catalogue: one copy of the tile template per level, so adding a
// level is adding its catalogue entry.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/ui/GridLayoutGroup.hpp"
#include "game/ui/Level.hpp"
#include "game/ui/Levels.hpp"
#include "utility/CommonUtil.hpp"
#include "utility/LevelsManager.hpp"

namespace Swatfall::Game {

using Utility::CommonUtil;
using Utility::LevelsManager;

namespace {
// Without a fixed column count the list is treated as one column; the result is at least 1 because
// BuildLevelList divides by it.
int Columns(const Engine::Transform& content) {
  const auto* grid = content.gameObject().GetComponent<Engine::GridLayoutGroup>();
  if (!grid || grid->constraint != Engine::GridConstraint::FixedColumnCount) return 1;
  return std::max(1, grid->constraintCount);
}
}  // namespace

void Levels::BuildLevelList() {
  const std::string where = "Levels on \"" + gameObject().Path() + "\"";
  if (!levelTile) throw std::runtime_error(where + ": no levelTile template to make the level buttons from");
  if (!levelsContent) throw std::runtime_error(where + ": no levelsContent to put the level buttons in");
  const LevelsManager* catalogue = LevelsManager::instance.get();
  if (!catalogue) throw std::runtime_error(where + ": there is no level catalogue (LevelsManager)");

  const int count = static_cast<int>(catalogue->levels.size());
  const int columns = Columns(*levelsContent);
  // Rounds up: 32 levels in 5 columns give (32 + 4) / 5 = 7 rows. The top row then covers 31 to
  // 35, where 31 and 32 become buttons and the other three spare cells. An empty catalogue gives 0
  // rows and no cells.
  const int rows = (count + columns - 1) / columns;
  // Sized up front because cells are made from the last row down, while each button is stored at
  // its level number minus one.
  levels.assign(static_cast<size_t>(count), {});
  // The grid fills rows from the top: the last row of levels comes first.
  for (int row = rows - 1; row >= 0; --row)
    for (int column = 0; column < columns; ++column) {
      const int id = row * columns + column + 1;
      if (id <= count)
        levels[static_cast<size_t>(id - 1)] = Engine::Ref<Engine::GameObject>(&AddCell(id));
      else
        AddSpareCell();
    }
  FitContentToRows();
}

// Returns the object carrying the Level component, which may sit below the cell, since `levels`
// must point at the button itself.
Engine::GameObject& Levels::AddCell(int id) {
  Engine::GameObject* cell = runtime().Instantiate(*levelTile, levelsContent.get(), false);
  if (!cell)
    throw std::runtime_error("the level tile template could not be copied for level " + std::to_string(id));
  const std::string number = CommonUtil::IntToString(id);
  cell->SetName("Cell-" + number);
  Level* level = cell->GetComponentInChildren<Level>(true);
  if (!level) throw std::runtime_error("the level tile template has no Level component");
  Engine::GameObject& button = level->gameObject();
  // The name is how the button learns its level, so it has to be set before Init reads it.
  button.SetName("Level-" + number);
  return button;
}

// Keeps the short top row's levels at the left, above the first column.
void Levels::AddSpareCell() { runtime().CreateObject("Cell-Spare", &levelsContent->gameObject(), true); }

// Runs after all cells exist, because the grid's preferred height depends on them.
void Levels::FitContentToRows() {
  auto* rect = dynamic_cast<Engine::RectTransform*>(levelsContent.get());
  const auto* grid = levelsContent->gameObject().GetComponent<Engine::GridLayoutGroup>();
  if (!rect || !grid) return;
  const float height = grid->PreferredSize().y;
  const float authored = rect->sizeDelta().y;
  if (height <= 0.0f || authored <= 0.0f) return;
  // Taken before the resize. An authored height of 20 with pivot 0.5 puts the pivot 10 above the
  // bottom; at a new height of 40 the pivot becomes 0.25, still 10 above it, so added rows extend
  // the list upwards.
  const float aboveBottom = rect->pivot().y * authored;
  rect->SetSizeWithCurrentAnchors(1, height);
  rect->SetPivot({rect->pivot().x, aboveBottom / height});
}

}  // namespace Swatfall::Game
