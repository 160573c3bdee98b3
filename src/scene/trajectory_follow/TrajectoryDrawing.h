#pragma once

#include "games/InteractionLayout.h"
#include "scene/render/SceneGraphics.h"
#include "scene/shared/SceneColours.h"

#include <QColor>

#include <memory>
#include <span>

namespace corvanta {

class SceneTexture;

/// The figure's colours, shared by the live game and its replay.
namespace trajectory_colors {
inline const QColor kPath(0x4d, 0xa3, 0xff);
inline const QColor kDot(0x68, 0xd3, 0x91);
inline const QColor kGuide(0x8f, 0xd8, 0xff);
inline const QColor kOffTrack(0xfc, 0x81, 0x81);
} // namespace trajectory_colors

inline constexpr double kGuideRingWidth = 5.0;

/// Adds an open polyline through `points` to `graphics` and strokes it with bevel joins; fewer than two
/// points add nothing.
void strokePolyline(SceneGraphics& graphics, std::span<const ScreenPoint> points, const SceneStroke& stroke);

/// A filled disc centred on the origin.
std::shared_ptr<const SceneTexture> discTexture(double radius, const QColor& color, double resolution);

/// The guide ring centred on the origin.
std::shared_ptr<const SceneTexture> guideRingTexture(double radius, double resolution);

} // namespace corvanta
