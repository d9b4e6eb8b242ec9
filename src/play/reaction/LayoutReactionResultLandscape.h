#pragma once

#include "play/reaction/LayoutReactionResult.h"

#include <vector>

// The landscape result page: the group tiles slide into "groups" from the top over the row
// of result pictures in "elements"; a rainbow and a turning light behind them; new results
// sparkle.
class LayoutReactionResultLandscape : public LayoutReactionResult {
public:
    ~LayoutReactionResultLandscape() override;

    void onDeactivate() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    // The page's effects draw over its own content, under its children.
    void drawContent() override;

    const std::vector<Widget*>& createdWidgets() const { return m_created; }

protected:
    void placeResults(Game* game, Widget* groups, Widget* elements) override;
    void setupButtons(const Json& record) override;

private:
    void deleteCreated();

    std::vector<Widget*> m_created; // the tiles and pictures of one showing, owned
};
