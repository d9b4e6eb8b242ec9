#pragma once

#include "animation/EffectorGroup.h"
#include "core/time/ZTime.h"
#include "screens/options/CreditsBase.h"

#include <string>
#include <vector>

namespace Credits {

// The page of a credit: a layout file of its own whose labels "name1", "name2", ... show
// the credited names (text keys). It ends 5 s after it was shown.
class Stage : public Base {
public:
    static constexpr double kDurationMs = 5000.0;

    Stage(std::string xmlFile, std::string title, std::vector<std::string> names);

    void onShow() override;
    void update(const ZTime& dt) override;
    void drawContent() override;

    const std::string& getTitle() const { return m_title; }
    const std::vector<std::string>& getNames() const { return m_names; }
    const ZTime& getElapsed() const { return m_elapsed; }

private:
    std::string m_pageFile;
    std::string m_title;
    std::vector<std::string> m_names;
    ZTime m_elapsed;
    EffectorGroup m_effects;
};

} // namespace Credits
