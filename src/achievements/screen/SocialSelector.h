#pragma once

#include "render/widgets/Widget.h"

#include <string>
#include <vector>

class SocialCheck;

// A row of social toggles: its visible SocialCheck children, side by side without gaps and
// centred in the row at each show.
class SocialSelector : public Widget {
public:
    void onShow() override;

    // Appends the network of every listed toggle that is on, in row order.
    void getSelected(std::vector<std::string>& networks) const;
    const std::vector<SocialCheck*>& getChecks() const { return m_checks; }

private:
    void arrangeChecks();

    std::vector<SocialCheck*> m_checks; // children, not owned
};
