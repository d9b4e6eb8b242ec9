#pragma once

#include "render/widgets/Widget.h"

namespace Credits {

// One slide of the credits: it ends by itself (see the subclasses) or when it is tapped. A
// touch that goes down strictly inside its bounds is taken, so that the release comes here.
class Base : public Widget {
public:
    using Widget::Widget;

    virtual bool isFinished() const { return m_finished; }

    bool touchDown(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;

protected:
    bool m_finished = false;
};

} // namespace Credits
