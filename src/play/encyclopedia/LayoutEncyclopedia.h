#pragma once

#include "core/device/DialogDelegate.h"
#include "game/Game.h"
#include "play/alphabet/ElementNameSource.h"
#include "play/pictures/ElementImageDelegate.h"
#include "render/widgets/ZButtonDelegate.h"
#include "screens/Layout.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class AlphabetWidget;
class GameFlow;
class BaseElementImage;
class ZButton;
class ZMessageBox;

// The opened elements of every unlocked game, merged (the encyclopedia's list).
std::set<std::string> listEncyclopediaElements(const GameFlow& flow);

// The encyclopedia ("LayoutEncyclopedia"): on the left the alphabet list of every element
// opened in an unlocked game, on the right one element with its group, picture, quotes, link
// button and share buttons. Opening the screen shows a random element of the list.
class LayoutEncyclopedia : public Layout, public ElementImageDelegate, public ZButtonDelegate {
public:
    static constexpr char kHeaderFile[] = "/encyclopedia/encyclopedia_header.xml";
    static constexpr char kQuoteFile[] = "/encyclopedia/encyclopedia_quote.xml";
    static constexpr char kShareBoxFile[] = "message_box/message_box_share_artifact.xml";
    static constexpr char kDefaultShareMessage[] = "MESSAGE_SHARE_ELEMENT";
    static constexpr unsigned kShareBoxTag = 4;

    LayoutEncyclopedia();
    ~LayoutEncyclopedia() override;

    void onShow() override;
    void onHide() override;

    void elementTouchDown(BaseElementImage* picture, const ofPoint& point) override { }
    void elementTouchMoved(BaseElementImage* picture, const ofPoint& point) override { }
    // A release inside or right of and below the picture's origin shows its element.
    void elementTouchUp(BaseElementImage* picture, const ofPoint& point) override;
    void onButtonClicked(ZButton* button) override;

    // Rebuilds the right side for the element.
    void showElementInfo(const std::string& elementName);
    // The first network is the button that opened the box; its toggle starts on.
    void openShareBox(const std::vector<std::string>& networks);
    // Posts to every network whose toggle in the box is "ON".
    void shareChecked();
    void shareTo(const std::string& network);

    // The picture of the shown element: our own, or its line of the list while the list
    // holds one (rows are rebuilt, so lines are found again by name); null when none.
    BaseElementImage* getCurrentPicture() const;
    bool ownsCurrentPicture() const { return m_ownPicture != nullptr; }
    ZMessageBox* getShareBox() const { return m_shareBox.get(); }
    // The list found at the last showing; null when the layout lacks it.
    AlphabetWidget* getList() const { return m_list; }

private:
    class Names;
    class ShareBoxDelegate;

    void forgetCurrent();
    ZButton* findButton(Widget* header, const std::string& name);
    void boxShown();
    void boxClosed();
    const Game::ElementInfo* findRecord(const std::string& name) const;

    std::string m_currentName; // the shown element; "" when none
    std::unique_ptr<BaseElementImage> m_ownPicture;
    std::unique_ptr<ZMessageBox> m_shareBox;
    std::unique_ptr<Names> m_names;
    std::unique_ptr<ShareBoxDelegate> m_boxDelegate;
    AlphabetWidget* m_list = nullptr;
};
