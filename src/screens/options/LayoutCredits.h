#pragma once

#include "game/ElementList.h"
#include "render/widgets/ZButtonDelegate.h"
#include "screens/Layout.h"
#include "screens/options/CreditsBase.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// The credits screen ("LayoutCredits"): an endless slide show in its child "stage", for each
// credit of "credits/credits.xml" a reaction of two elements, then the credit's page. It also
// shows a line of build and device facts ("product_id") and a feedback button that opens the
// support page.
class LayoutCredits : public Layout, public ZButtonDelegate {
public:
    static constexpr char kCreditsFile[] = "credits/credits.xml";
    static constexpr char kElementsFile[] = "credits/elements.xml";

    LayoutCredits();
    ~LayoutCredits() override;

    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    void onButtonClicked(ZButton* button) override;

    // Version, revision, short game id, platform, store and device id, joined by "/".
    static std::string buildInfoText();

    const std::vector<std::unique_ptr<Credits::Base>>& getSlides() const { return m_items; }
    Credits::Base* getCurrentSlide() const;
    const std::string& getInfoText() const { return m_infoText; }
    const ElementList& getCreditElements() const { return m_creditElements; }

private:
    void loadElements();
    void readCredits();
    void showSlide(Credits::Base* slide);

    std::vector<std::unique_ptr<Credits::Base>> m_items;
    std::size_t m_current = 0;
    bool m_hasCurrent = false;
    Widget* m_stage = nullptr;
    ElementList m_creditElements;
    std::string m_infoText;
};
