#pragma once

#include "render/widgets/Widget.h"
#include "render/widgets/ZButton.h"

#include <memory>
#include <string>
#include <vector>

class IGalleryWidget;

// The paging bar of a gallery carousel ("GalleryControl"): a "prev" button, one dot per
// gallery element ("dot_0", "dot_1", ... each with children "on" and "off") and a "next"
// button in a row centred in the parent. The dot of the gallery's current element is
// lit; the buttons page the gallery. The row is rebuilt at every show.
class GalleryControl : public Widget, public ZButtonDelegate {
public:
    GalleryControl() = default;
    explicit GalleryControl(const std::string& name) : Widget(name) { }
    ~GalleryControl() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onHide() override { Widget::onHide(); }
    void update(const ZTime& dt) override;
    void onButtonClicked(ZButton* button) override;

    int getCurrentIndex() const { return m_currentIndex; }
    float getGap() const { return m_gap; }
    const std::string& getGalleryPath() const { return m_galleryPath; }
    const std::vector<Widget*>& getDots() const { return m_dots; }
    ZButton* getPrevButton() const { return m_prev; }
    ZButton* getNextButton() const { return m_next; }
    IGalleryWidget* getGallery() const { return m_gallery; }

private:
    void destroyRow();
    void updateDots();
    ZButton* makeButton(const std::string& name, const std::string& file);

    // Children of this control, destroyed with it or at the next show.
    ZButton* m_prev = nullptr;
    ZButton* m_next = nullptr;
    std::vector<Widget*> m_dots;
    int m_currentIndex = -1;
    float m_gap = 0.0f;
    std::string m_galleryPath;
    std::string m_dotFile;
    std::string m_prevFile;
    std::string m_nextFile;
    IGalleryWidget* m_gallery = nullptr; // found on every show, not owned
};
