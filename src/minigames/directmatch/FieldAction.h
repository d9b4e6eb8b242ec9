#pragma once

#include "minigames/directmatch/FieldGeometry.h"

#include <memory>
#include <vector>

namespace vo_directmatch {

class LayoutMatchDirect;
class RenderedMatch2Element;

using TilePtr = std::unique_ptr<RenderedMatch2Element>;

// One animated step of the field: it takes the tiles it animates out of the field, advances
// and draws them, says when it is done, and then hands the field on in finish. The engine
// runs finish from its queue walk only; deleting an action (also when the field is torn
// down) deletes the tiles it still holds and does nothing else.
class FieldAction {
public:
    explicit FieldAction(LayoutMatchDirect& engine) : m_engine(&engine) { }
    virtual ~FieldAction();
    FieldAction(const FieldAction&) = delete;
    FieldAction& operator=(const FieldAction&) = delete;

    virtual void update(float dt) = 0;
    virtual bool isFinished() const = 0;
    virtual void draw() = 0;
    // The follow-up once finished: chains on, returns tiles, ends the level.
    virtual void finish() { }

protected:
    static void updateTile(const TilePtr& tile, float dt);
    static void drawTile(const TilePtr& tile);
    // True for no tile.
    static bool tileFinished(const TilePtr& tile);
    static bool allFinished(const std::vector<TilePtr>& tiles);

    LayoutMatchDirect* m_engine; // not owned: the engine owns the action
};

} // namespace vo_directmatch
