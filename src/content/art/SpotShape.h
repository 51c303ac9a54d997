#pragma once
// SpotShape: the mark in the middle of a parking spot, so spots differ by shape as well as by colour.

enum class SpotShape { Circle, Square, Triangle, Diamond };
inline constexpr SpotShape kSpotShapes[] = {SpotShape::Circle, SpotShape::Square, SpotShape::Triangle,
                                            SpotShape::Diamond};
