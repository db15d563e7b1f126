// The screen drawing functions of the script interface (Point, Line,
// Rectangle ... GradientCircle), the clipping rectangle, the screen size and
// PolygonCollision.
#pragma once

void RegisterScreenScript();
