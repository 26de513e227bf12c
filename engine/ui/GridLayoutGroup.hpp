#pragma once
// Children in cells of one size, filled row by row from the upper left.
#include "engine/ui/LayoutGroup.hpp"

namespace Engine {

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

class GridLayoutGroup : public LayoutGroup {
 public:
  Vector2 cellSize{100.0f, 100.0f};
  Vector2 spacing{};
  /// Flexible fits as many columns as the width allows.
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;

  Vector2 PreferredSize() const override;

 protected:
  void ApplyLayout() override;
  int WriteSettings(Settings& out, int at) const override;

 private:
  /// Columns and rows for `count` children.
  std::pair<int, int> Cells(int count) const;
};

}  // namespace Engine
