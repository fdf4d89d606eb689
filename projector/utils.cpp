#include "projector/utils.h"

#include <QGraphicsItem>
#include <QGraphicsScene>

namespace Utils {

void clearScene(QGraphicsScene* scene)
{
    if (!scene)
        return;
    // Removing a top-level item also removes its children, so the list is taken anew each round.
    for (;;) {
        QGraphicsItem* topLevel = nullptr;
        const QList<QGraphicsItem*> items = scene->items();
        for (QGraphicsItem* item : items) {
            if (!item->parentItem()) {
                topLevel = item;
                break;
            }
        }
        if (!topLevel)
            return;
        scene->removeItem(topLevel);
    }
}

} // namespace Utils
