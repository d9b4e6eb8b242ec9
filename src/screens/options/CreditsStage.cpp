/*
 * Shows a credit's page for a fixed time. onShow loads the page, restarts the clock and fills in
 * the names; update() adds up the time until the slide is finished.
 */
#include "screens/options/CreditsStage.h"

#include "render/widgets/Label.h"

#include <utility>

namespace Credits {

Stage::Stage(std::string xmlFile, std::string title, std::vector<std::string> names)
    : Base("credits_stage"), m_pageFile(std::move(xmlFile)), m_title(std::move(title)), m_names(std::move(names))
{
}

void Stage::onShow()
{
    // The page file is set before the base class shows the slide, and the labels are looked up
    // after both.
    setXmlFile(m_pageFile);
    Base::onShow();
    if (getParent() == nullptr)
        return;
    m_elapsed = ZTime();
    m_finished = false;
    m_effects.clear();
    // Labels count from 1, so m_names[0] goes to "name1". A name without a matching label is left
    // out.
    for (std::size_t k = 0; k < m_names.size(); ++k)
        if (auto* label = dynamic_cast<Label*>(findChild("name" + std::to_string(k + 1), true)))
            label->setText(true, m_names[k]);
}

void Stage::update(const ZTime& dt)
{
    Base::update(dt);
    m_effects.update(dt);
    m_elapsed += dt;
    if (m_elapsed > ZTime::fromMilliseconds(kDurationMs))
        m_finished = true;
}

void Stage::drawContent()
{
    Base::drawContent();
    m_effects.draw();
}

} // namespace Credits
