#pragma once

#include "play/pictures/ElementImageDelegate.h"
#include "render/widgets/WidgetRef.h"
#include "render/widgets/ZButtonDelegate.h"
#include "render/widgets/containers/ScrollView.h"

#include <set>
#include <string>
#include <vector>

class ElementImage;
class ElementNameSource;

// A scrolling list of element pictures in the alphabet of the current language
// ("AlphabetWidget"): a letter header per key, rows of pictures packed to the list's width
// and a bar of tab buttons that jump to a header. It lists the current game's opened
// elements unless given another source of names. Taps go to a delegate and may send a
// command with the element's name.
class AlphabetWidget : public ScrollView, public ElementImageDelegate, public ZButtonDelegate {
public:
    static constexpr char kTabSound[] = "select_alphabetical_tab";
    static constexpr char kRebuildEvent[] = "e_alphabet_rebuild";

    AlphabetWidget() = default;
    ~AlphabetWidget() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onHide() override;
    // Also forgets the pictures.
    void clearContent() override;

    // Sends the command with the element's name to its handler; nothing without a command.
    virtual void runCommand(const std::string& elementName);
    virtual void buildLines();
    // The names to list, in byte order.
    virtual std::set<std::string> getElementNames();

    // A new source (not owned; null for the opened elements) rebuilds the list.
    void setNameSource(ElementNameSource* source);
    // The source (not owned; null for the opened elements) without a rebuild: the caller
    // rebuilds once everything is set.
    void setElementSource(ElementNameSource* source) { m_nameSource = source; }
    void setDelegate(ElementImageDelegate* delegate) { m_delegate = delegate; }
    // The tab buttons are the bar's direct ZButton children, named "1", "2", ...; another
    // bar than the attached one rebuilds the list.
    void setTabBar(Widget* tabBar);
    Widget* getTabBar() const { return m_tabBar.get(); }
    // Builds afresh, fits the content and sends "e_alphabet_rebuild".
    void rebuild();
    // Any picture of the list, each with the same chance; null for an empty list.
    ElementImage* getRandomElementImage() const;
    // The visible picture a dragged widget overlaps most, with the overlapped share of that
    // picture's area; null when nothing overlaps.
    ElementImage* findOverlappedElement(Widget* dragged, float* share);

    const std::vector<ElementImage*>& getPictures() const { return m_pictures; }
    const std::vector<Widget*>& getHeaders() const { return m_headers; }
    const std::string& getHeaderFile() const { return m_headerFile; }
    const std::string& getTabSound() const { return m_tabSound; }

    void elementTouchDown(BaseElementImage* picture, const ofPoint& point) override;
    void elementTouchMoved(BaseElementImage* picture, const ofPoint& point) override;
    void elementTouchUp(BaseElementImage* picture, const ofPoint& point) override;
    void elementTouchCancelled(BaseElementImage* picture) override;
    void elementTouchesChanged(BaseElementImage* picture) override { }
    // A tab jumps to its header.
    void onButtonClicked(ZButton* button) override;

protected:
    // A drag that starts on a picture and heads sideways, out of the list, is the picture's.
    bool contentKeepsDrag(const ofPoint& movement) const override;

private:
    struct Filed;
    void addHeader(const std::string& text);
    void setUpTab(int index, const std::string& label);
    Widget* addRow();

    std::string m_headerClass;
    std::string m_headerFile;
    std::string m_tabLabelFile;
    std::string m_headerLabel;
    std::string m_tabSound;
    std::string m_command;
    std::string m_handler;
    WidgetRef m_tabBar;                    // not owned: it may go before the list
    std::vector<ElementImage*> m_pictures; // owned by the rows
    std::vector<Widget*> m_headers;        // owned by the content
    ElementImageDelegate* m_delegate = nullptr;
    ElementNameSource* m_nameSource = nullptr;
    float m_touchStart = 0.0f;
};
