#pragma once

#include "game/Game.h"
#include "render/widgets/Flip.h"
#include "render/widgets/Widget.h"

#include <string>
#include <vector>

class ElementImageDelegate;
class ElementImagesManager2;
class ScalingFont;

// The base of every picture of one game element: which element is shown (by record and by
// name), the caption fonts, the selected flag, and the routing of touches to a delegate
// instead of to child widgets. It draws nothing; the drawing kinds derive from it.
class BaseElementImage : public Widget, public Flip {
public:
    // Named after the widget name, else the element name, else "empty"; no record.
    BaseElementImage(const std::string& elementName, const std::string& widgetName);
    // The record (not owned; may be null) and its name; the widget is unnamed.
    explicit BaseElementImage(const Game::ElementInfo* element);
    BaseElementImage(const Game::ElementInfo* element, const std::string& widgetName);
    ~BaseElementImage() override = default;

    void onShow() override;
    // Drops the fonts: they are taken again after the next show.
    void onHide() override;
    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    void touchCancelled(const ofPoint& point) override;
    bool touchesDown(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesUp(const TouchSet& touches) override;
    // The picture's own visibility, whatever its ancestors.
    bool isVisibleInTree() const override;
    // A tap at the centre through the picture's own touch handling.
    void select() override;

    // The record becomes null; the name is set and the look refreshed.
    virtual void setElementName(const std::string& name);
    virtual void setElement(const Game::ElementInfo* element);
    virtual const Game::ElementInfo* getElement() const { return m_element; }
    virtual std::string getElementName() const { return m_elementName; }
    // The name only; nothing is refreshed.
    virtual void assignElementName(const std::string& name) { m_elementName = name; }
    virtual void setDelegate(ElementImageDelegate* delegate) { m_delegate = delegate; }
    ElementImageDelegate* getDelegate() const { return m_delegate; }
    virtual void setSelected(bool selected) { m_selected = selected; }
    bool isSelected() const override { return m_selected; }
    virtual ScalingFont* getFont() const { return m_font; }
    virtual ScalingFont* getSmallerFont() const { return m_smallerFont; }
    virtual ScalingFont* getSmallestFont() const { return m_smallestFont; }
    // Rebuilds the look from the element; the base takes the name from the record.
    virtual void refreshFromElement();
    // The application's element picture atlas; null while there is none.
    virtual ElementImagesManager2* getElementImagesManager() const { return applicationElementImages(); }
    static ElementImagesManager2* applicationElementImages();

    // Of the candidates, the one the dragged widget overlaps most, both measured in space's
    // coordinates, with the overlapped share of that candidate's area; null when none overlaps.
    static Widget* mostOverlapped(Widget& space, Widget& dragged, const std::vector<Widget*>& candidates, float* share);

    // The font "element" alone when it exists, else "small", "verysmall" and "veryverysmall".
    void loadFont();
    void setTouchEnabled(bool enabled) { m_touchEnabled = enabled; }
    bool isTouchEnabled() const { return m_touchEnabled; }

protected:
    // The factory's kinds read their element from the layout.
    BaseElementImage() = default;

private:
    ofPoint toLocal(const ofPoint& point) const;

    const Game::ElementInfo* m_element = nullptr;
    ScalingFont* m_font = nullptr;
    ScalingFont* m_smallerFont = nullptr;
    ScalingFont* m_smallestFont = nullptr;
    std::string m_elementName;
    ElementImageDelegate* m_delegate = nullptr;
    bool m_selected = false;
    bool m_touchEnabled = true;
};
