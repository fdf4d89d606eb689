#pragma once
// Graphics-scene helper of the projector window (part of the window library).

class QGraphicsScene;

namespace Utils {

// Removes every top-level item from `scene` (children go with their parent). The items are not
// deleted: their owners (the print job models, the calibration code) keep them.
void clearScene(QGraphicsScene* scene);

} // namespace Utils
