#pragma once
// Image helpers shared by the projector and the layer-image generation.

class QGraphicsScene;

namespace Utils {

// Removes every top-level item from `scene` (children go with their parent). The items are not
// deleted: their owners (the print job models, the calibration code) keep them.
void clearScene(QGraphicsScene* scene);

} // namespace Utils
