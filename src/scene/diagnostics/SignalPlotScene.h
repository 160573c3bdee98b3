#pragma once

#include "diagnostics/SignalHistory.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

namespace corvanta {

class SceneContainer;
class SceneGraphics;
class SceneText;

/// The diagnostics page's live plot: the tilt angles in the upper band, the game input in the lower
/// one, the newest sample at the right edge and the history's window across the width.
class SignalPlotScene {
public:
    /// Angles beyond this many degrees are drawn at the band's edge.
    static constexpr double kAngleScaleDeg = 60.0;

    /// Adds its nodes to `stage`, which must outlive the scene.
    explicit SignalPlotScene(SceneContainer& stage);

    void render(const SignalHistory& history, QSizeF size);

private:
    /// A band's caption: the two series' names in their colours, then the scale.
    struct Legend {
        SceneText* first;
        SceneText* second;
        SceneText* scale;
    };

    static Legend addLegend(
        SceneContainer& stage, const QString& first, const QString& second, const QString& scale);
    static void placeLegend(const Legend& legend, QPointF topLeft);

    SceneGraphics& m_frame;
    SceneGraphics& m_traces;
    Legend m_angleLegend;
    Legend m_inputLegend;
};

} // namespace corvanta
