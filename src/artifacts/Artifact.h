#pragma once

#include "artifacts/ArtifactInfo.h"
#include "promo/ArtefactPromoWidget.h"
#include "render/widgets/WidgetRef.h"

#include <set>
#include <string>
#include <vector>

class ScalingImage;

// One artifact of the catalogue with its state: available once every element it lists has
// been discovered, seen once the menu has shown it, notified once the log has announced it,
// opened once assembled.
class Artifact : public ArtifactInfo {
public:
    static constexpr char kPromoId[] = "artifact_promo";

    // A picture name fixed by the first request; each request asks the image manager again,
    // which keeps the loaded picture.
    class ResourceImg {
    public:
        ScalingImage* get(const std::string& name);

    private:
        std::string m_name;
        ScalingImage* m_image = nullptr;
    };

    explicit Artifact(const TiXmlElement& element);

    // Writes the id and the four state elements.
    void save(TiXmlElement* element) override;
    // Reads the four state elements; a missing one reads false.
    void load(const TiXmlElement* element) override;
    // Available unless a listed element is missing from the opened names; an opened artifact
    // stays available.
    virtual void updateAvailability(const std::set<std::string>& openedNames);

    bool isPromo() const { return m_isPromo; }
    bool isOpened() const { return m_opened; }
    bool isAvailable() const { return m_available; }
    bool isNewlyAvailable() const { return m_available && !m_oldAvailable; }
    // A player can put it together: a real artifact with elements to place. The promotion
    // entry and an empty one are "available" without ever being assemblable.
    bool canBeAssembled() const { return !m_isPromo && !getElements().empty(); }
    // Newly available and assemblable: what the badge counts and the log announces.
    bool isNewlyAssemblable() const { return isNewlyAvailable() && canBeAssembled(); }
    void markSeen() { m_oldAvailable = true; }
    bool isNotified() const { return m_notificationCompl; }
    void setNotified() { m_notificationCompl = true; }
    // Without force: refused for the promotion entry, an unavailable or an opened artifact.
    bool open(bool force);
    // The placed names are the listed elements in any order, each as often.
    bool matches(const std::vector<std::string>& names) const;
    // The open picture once opened, the closed one while available, else none.
    ScalingImage* image();

    bool isPromoAvailable() const { return m_promoAvailable; }
    void setPromoAvailable(bool available) { m_promoAvailable = available; }
    // The promotion entry's widget in its cell, owned by the cell; null once the cell is gone.
    ArtefactPromoWidget* promoWidget() const { return m_promoWidget.get(); }
    void setPromoWidget(ArtefactPromoWidget* widget) { m_promoWidget.reset(widget); }

private:
    bool m_isPromo;
    bool m_promoAvailable = false;
    WidgetRefTo<ArtefactPromoWidget> m_promoWidget;
    bool m_opened = false;
    bool m_available = true;
    bool m_oldAvailable = false;
    bool m_notificationCompl = false;
    ResourceImg m_openPicture;
    ResourceImg m_closedPicture;
};
